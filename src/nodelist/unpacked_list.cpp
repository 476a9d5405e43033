/*
 * Lets a reader open a list the same way whether it lies plain or in an archive. open_unpacked
 * wraps an opener: the first opening reads a few bytes to tell the kind, then gives back either
 * the file with those bytes put in front again (PrefixedFile) or the unpacked list in memory
 * (UnpackedFile). What it learned is kept in a shared state, so later openings skip the test or
 * the unpacking. list_first_line works apart from that state and looks only at the start of a
 * list.
 */
#include "nodelist/unpacked_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "core/failure.h"
#include "nodelist/list_archive.h"

namespace quorvane {
namespace {

// The file as it was opened, the bytes read from it to tell its kind given back first.
class PrefixedFile : public File {
 public:
  PrefixedFile(std::unique_ptr<File> file, std::string prefix)
      : file_(std::move(file)), prefix_(std::move(prefix)) {}
  std::size_t read(char* buffer, std::size_t n, Location location) override {
    if (at_ < prefix_.size()) {
      const std::size_t take = std::min(n, prefix_.size() - at_);
      std::memcpy(buffer, prefix_.data() + at_, take);
      at_ += take;
      // One call may cross from the prefix into the file: with 8 bytes of prefix left and n = 20,
      // 8 are copied and up to 12 read behind them. When the prefix fills the buffer, the file is
      // not touched.
      return take + (take < n ? file_->read(buffer + take, n - take, location) : 0);
    }
    return file_->read(buffer, n, location);
  }
  // Offsets count from the start of the file, where the prefix bytes still lie, so the prefix
  // plays no part here and at_ does not move.
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n,
                      Location location) override {
    return file_->read_at(offset, buffer, n, location);
  }
  bool reads_concurrently() const override { return file_->reads_concurrently(); }
  std::uint64_t size(Location location) override { return file_->size(location); }
  void write(std::string_view bytes, Location location) override { file_->write(bytes, location); }
  void truncate(std::uint64_t length, Location location) override {
    file_->truncate(length, location);
  }
  void close(Location location) override { file_->close(location); }

 private:
  std::unique_ptr<File> file_;
  std::string prefix_;
  std::size_t at_ = 0;
};

// A list unpacked into memory, shared by every file that reads it.
class UnpackedFile : public File {
 public:
  explicit UnpackedFile(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
  std::size_t read(char* buffer, std::size_t n, Location location) override {
    // The position belongs to this object and the bytes to all, so each opening reads from the
    // start on its own.
    const std::size_t got = read_at(at_, buffer, n, location);
    at_ += got;
    return got;
  }
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n, Location) override {
    // Keeps the subtraction below from wrapping when the offset is past the end; an offset at the
    // end gives 0 as well.
    if (offset >= bytes_->size()) return 0;
    const std::size_t take = std::min<std::uint64_t>(n, bytes_->size() - offset);
    std::memcpy(buffer, bytes_->data() + offset, take);
    return take;
  }
  // read_at changes nothing in the object, and the bytes are const.
  bool reads_concurrently() const override { return true; }
  std::uint64_t size(Location) override { return bytes_->size(); }
  void write(std::string_view, Location location) override { fail(code::kAccessDenied, location); }
  void truncate(std::uint64_t, Location location) override { fail(code::kAccessDenied, location); }
  void close(Location) override {}

 private:
  std::shared_ptr<const std::string> bytes_;
  std::uint64_t at_ = 0;
};

// Up to `n` bytes from where `file` stands; fewer only at its end.
std::string read_up_to(File& file, std::uint64_t n, Location location) {
  std::string bytes;
  char buffer[65536];
  while (bytes.size() < n) {
    const std::size_t want = std::min<std::uint64_t>(sizeof buffer, n - bytes.size());
    const std::size_t got = file.read(buffer, want, location);
    // A short read does not end the loop, only an empty one does.
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

// An archive's bytes, whole, `start` being those read already; failure 5 past `limits`.
std::string read_archive(File& file, std::string start, ArchiveKind kind,
                         const ArchiveLimits& limits) {
  std::string archive = std::move(start);
  // Asks for one byte more than the limit, to tell an archive that just fits from one that is too
  // large: with a limit of 100, 101 bytes are asked for, and only 101 fail. `start` may not be
  // longer than that, or the difference wraps.
  archive += read_up_to(file, limits.archive_bytes + 1 - archive.size(), Location::kReadNodeList);
  if (archive.size() > limits.archive_bytes) {
    throw Failure{
        .code = code::kOutOfDomain,
        .location = Location::kReadNodeList,
        .says = "the " + std::string(archive_kind_name(kind)) + " archive is larger than 64 MB"};
  }
  return archive;
}

}  // namespace

std::string series_base_of(std::string_view file) {
  const std::size_t slash = file.find_last_of("/\\:");
  std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
  // Searched in the last component only, so a dot in a directory's name does not count.
  // `my.list.184` gives `my.list`.
  const std::size_t dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string list_first_line(const OpenListFile& open, const std::string& base) {
  try {
    std::unique_ptr<File> file = open();
    std::string start = read_up_to(*file, 1024, Location::kReadNodeList);
    const ArchiveKind kind = archive_kind(start);
    if (kind != ArchiveKind::kNone) {
      // Read where it lies, only as far as its list's first line: a series' archives are
      // looked into, not read whole (list_archive.h).
      File& archive = *file;
      const ArchiveSource source{
          .size = archive.size(Location::kReadNodeList),
          .read_at = [&archive](std::uint64_t offset, char* buffer, std::size_t n) {
            return archive.read_at(offset, buffer, n, Location::kReadNodeList);
          }};
      return archive_list_first_line(source, kind, base);
    }
    // With no line end in the 1,024 bytes, find_first_of gives npos and all of them are returned.
    return start.substr(0, start.find_first_of("\r\n"));
  } catch (const Failure&) {
    // One unreadable file of a series thus gives an empty line instead of ending the search.
    return {};
  }
}

OpenListFile open_unpacked(OpenListFile open, std::string base) {
  struct Shared {
    OpenListFile open;
    std::string base;
    bool looked = false;
    std::shared_ptr<const std::string> unpacked{};
  };
  // Held by pointer because copies of the returned function have to share one state. There is no
  // lock on it, so an opening that may still change it must not run beside another.
  auto shared = std::make_shared<Shared>(Shared{std::move(open), std::move(base)});
  return [shared]() -> std::unique_ptr<File> {
    if (shared->unpacked) return std::make_unique<UnpackedFile>(shared->unpacked);
    std::unique_ptr<File> file = shared->open();
    // `looked` is set for a plain list only; an archive is known by `unpacked`.
    if (shared->looked) return file;  // a plain list, known to be one
    std::string start = read_up_to(*file, kArchiveMarkBytes, Location::kReadNodeList);
    const ArchiveKind kind = archive_kind(start);
    if (kind == ArchiveKind::kNone) {
      shared->looked = true;
      return std::make_unique<PrefixedFile>(std::move(file), std::move(start));
    }
    const ArchiveLimits limits;
    const std::string archive = read_archive(*file, std::move(start), kind, limits);
    file->close(Location::kReadNodeList);
    // Set only once unpacking has succeeded; after a failure the next opening tries again from the
    // file.
    shared->unpacked =
        std::make_shared<const std::string>(unpack_list(archive, kind, shared->base, limits));
    return std::make_unique<UnpackedFile>(shared->unpacked);
  };
}

}  // namespace quorvane
