// unpack_list through libarchive, which reads the archive from memory. The library is loaded
// when an archive is first read (platform/shared_library.h), not at the program's start: it
// and the libraries it needs took every run, classic runs included, 1.5 ms to load.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/failure.h"
#include "nodelist/list_archive.h"
#include "nodelist/list_series.h"
#include "platform/shared_library.h"

namespace quorvane {
namespace {

// The library's functions that the unpacking calls, found in the library once loaded.
// clang-format off
#define QUORVANE_ARCHIVE_FUNCTIONS(X)                                    \
  X(archive_read_new) X(archive_read_free)                               \
  X(archive_read_support_filter_all) X(archive_read_support_format_all)  \
  X(archive_read_support_format_zip)                                     \
  X(archive_read_support_format_raw) X(archive_read_open_memory)         \
  X(archive_read_next_header) X(archive_read_data) X(archive_error_string) \
  X(archive_entry_filetype) X(archive_entry_pathname)                    \
  X(archive_entry_mtime) X(archive_entry_size) X(archive_entry_size_is_set) \
  X(archive_read_set_read_callback) X(archive_read_set_seek_callback)    \
  X(archive_read_set_skip_callback) X(archive_read_set_callback_data)    \
  X(archive_read_open1)
// clang-format on

// The soname of Debian's libarchive13, whose headers the build has (libarchive-dev).
constexpr const char* kLibrary = "libarchive.so.13";

struct LibArchive {
  std::unique_ptr<SharedLibrary> library;
#define QUORVANE_ARCHIVE_POINTER(name) decltype(&::name) name = nullptr;
  QUORVANE_ARCHIVE_FUNCTIONS(QUORVANE_ARCHIVE_POINTER)
#undef QUORVANE_ARCHIVE_POINTER
};

[[noreturn]] void refuse(const std::string& says);

// The library, loaded the first time it is wanted (on any thread; once).
const LibArchive& lib() {
  static const LibArchive loaded = [] {
    LibArchive la{.library = load_shared_library(kLibrary)};
    if (!la.library) return la;
#define QUORVANE_ARCHIVE_FIND(name) find_function(la.library, la.name, #name);
    QUORVANE_ARCHIVE_FUNCTIONS(QUORVANE_ARCHIVE_FIND)
#undef QUORVANE_ARCHIVE_FIND
    return la;
  }();
  if (!loaded.library) {
    refuse(std::string("is an archive, and this system has no ") + kLibrary +
           " to read it with (Debian's libarchive13); unpack the list first");
  }
  return loaded;
}

constexpr std::size_t kFirstBytes = 1024;

// 1000 as "1,000".
std::string group_thousands(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

[[noreturn]] void refuse(const std::string& says) {
  throw Failure{.code = code::kOutOfDomain, .location = Location::kReadNodeList, .says = says};
}

struct ArchiveCloser {
  void operator()(struct archive* a) const { lib().archive_read_free(a); }
};
using Reader = std::unique_ptr<struct archive, ArchiveCloser>;

Reader new_reader(ArchiveKind kind) {
  Reader a(lib().archive_read_new());
  if (!a) throw Failure{.code = code::kOutOfMemory, .location = Location::kReadNodeList};
  lib().archive_read_support_filter_all(a.get());
  // A ZIP, known by its first bytes, is offered to the ZIP reader alone: the other formats'
  // looks at an archive read up to 48 KB of its start, in the pieces of a series' look
  // (bench/README.md, "A series' archives looked into").
  if (kind == ArchiveKind::kZip) {
    lib().archive_read_support_format_zip(a.get());
  } else {
    lib().archive_read_support_format_all(a.get());
  }
  // A list packed alone (gzip, bzip2, xz) has no archive format around it.
  if (kind == ArchiveKind::kGzip || kind == ArchiveKind::kBzip2 || kind == ArchiveKind::kXz) {
    lib().archive_read_support_format_raw(a.get());
  }
  return a;
}

[[noreturn]] void unreadable(struct archive* a, ArchiveKind kind) {
  const char* why = lib().archive_error_string(a);
  refuse("the " + std::string(archive_kind_name(kind)) + " archive cannot be read" +
         (why != nullptr ? std::string(": ") + why : std::string()));
}

Reader open_reader(std::string_view bytes, ArchiveKind kind) {
  Reader a = new_reader(kind);
  if (lib().archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    unreadable(a.get(), kind);
  }
  return a;
}

// An ArchiveSource as the library reads it: a piece at a time from where it stands, passed
// over and moved to at will (a ZIP is read from its directory at the end). The pieces are
// small: the library inflates a member into a buffer of its own (256 KB) as far as the
// compressed bytes at hand take it, whatever is asked of it, so the first line of a ZIP's
// list read from pieces of 64 KB took about 170 us, from pieces of 1 KB about 14 us
// (bench/README.md, "A series' archives looked into").
struct SourceReading {
  const ArchiveSource* source = nullptr;
  std::uint64_t at = 0;
  char buffer[1024];
};

la_ssize_t read_piece(struct archive*, void* data, const void** piece) {
  auto& r = *static_cast<SourceReading*>(data);
  try {
    const std::size_t got = r.source->read_at(r.at, r.buffer, sizeof r.buffer);
    r.at += got;
    *piece = r.buffer;
    return static_cast<la_ssize_t>(got);
  } catch (...) {  // no exception crosses the library's C: it reports a failed read
    return ARCHIVE_FATAL;
  }
}

la_int64_t skip_bytes(struct archive*, void* data, la_int64_t request) {
  auto& r = *static_cast<SourceReading*>(data);
  const std::uint64_t left = r.source->size - std::min(r.at, r.source->size);
  const std::uint64_t skipped = std::min<std::uint64_t>(static_cast<std::uint64_t>(request), left);
  r.at += skipped;
  return static_cast<la_int64_t>(skipped);
}

la_int64_t seek_to(struct archive*, void* data, la_int64_t offset, int whence) {
  auto& r = *static_cast<SourceReading*>(data);
  const la_int64_t from = whence == SEEK_SET   ? 0
                          : whence == SEEK_CUR ? static_cast<la_int64_t>(r.at)
                                               : static_cast<la_int64_t>(r.source->size);
  if (from + offset < 0) return ARCHIVE_FATAL;
  r.at = static_cast<std::uint64_t>(from + offset);
  return static_cast<la_int64_t>(r.at);
}

Reader open_reader(SourceReading& reading, ArchiveKind kind) {
  Reader a = new_reader(kind);
  lib().archive_read_set_read_callback(a.get(), read_piece);
  lib().archive_read_set_skip_callback(a.get(), skip_bytes);
  lib().archive_read_set_seek_callback(a.get(), seek_to);
  lib().archive_read_set_callback_data(a.get(), &reading);
  if (lib().archive_read_open1(a.get()) != ARCHIVE_OK) unreadable(a.get(), kind);
  return a;
}

[[noreturn]] void damaged(struct archive* a, ArchiveKind kind) {
  const char* why = lib().archive_error_string(a);
  refuse("the " + std::string(archive_kind_name(kind)) + " archive is damaged or cut short" +
         (why != nullptr ? std::string(": ") + why : std::string()));
}

// The next member's header, past what is not a file; false at the archive's end.
bool next_file(struct archive* a, ArchiveKind kind, archive_entry*& entry) {
  for (;;) {
    const int got = lib().archive_read_next_header(a, &entry);
    if (got == ARCHIVE_EOF) return false;
    if (got != ARCHIVE_OK && got != ARCHIVE_WARN) damaged(a, kind);
    if (lib().archive_entry_filetype(entry) == AE_IFREG) return true;
  }
}

// Up to `most` bytes of the member at hand, and then one more if there is one; no more is
// unpacked than asked for (the first line of a series' list takes 1 KB, not a buffer's
// 64 KB). The room for them all is reserved first (only the pages written are taken), so
// that a member that unpacks to the limit, whatever its header claims, is never copied as it
// grows: the limit's bytes are held once, not twice while a grown string takes the copy of
// the old one (bench/README.md, "An archive's member held once").
std::string read_member(struct archive* a, ArchiveKind kind, std::uint64_t most) {
  std::string bytes;
  char buffer[65536];
  bytes.reserve(static_cast<std::size_t>(most) + 1);
  for (;;) {
    const std::size_t want = std::min<std::uint64_t>(sizeof buffer, most + 1 - bytes.size());
    const la_ssize_t got = lib().archive_read_data(a, buffer, want);
    if (got < 0) damaged(a, kind);
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > most) return bytes;
  }
}

struct Member {
  SeriesFile file;
  std::size_t index = 0;  // among the archive's files
};

std::string last_component(const char* path) {
  std::string name = path != nullptr ? path : "";
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The member whose list is read: the member named `base` with a three-digit extension, the
// newest if several, else the only member; with its first line.
Member choose_member(struct archive* a, ArchiveKind kind, std::string_view base,
                     const ArchiveLimits& limits) {
  const std::string kind_name(archive_kind_name(kind));
  // First the members' names and first lines, for the choice.
  std::vector<Member> lists;
  std::optional<Member> first;
  std::size_t count = 0;
  for (archive_entry* entry = nullptr; next_file(a, kind, entry); ++count) {
    if (count == limits.members) {
      refuse("the " + kind_name + " archive holds more than " + group_thousands(limits.members) +
             " members");
    }
    Member member{.file = {.name = last_component(lib().archive_entry_pathname(entry)),
                           .modified = lib().archive_entry_mtime(entry)},
                  .index = count};
    const bool is_list = series_file_kind(base, member.file.name) == SeriesFileKind::kList;
    if (!is_list && count > 0) continue;
    std::string start = read_member(a, kind, kFirstBytes);
    member.file.first_line = start.substr(0, start.find_first_of("\r\n"));
    if (is_list) lists.push_back(member);
    if (count == 0) first = member;
  }
  if (!lists.empty()) {
    std::vector<SeriesFile> files;
    for (const Member& m : lists) files.push_back(m.file);
    return lists[newest_of_series(files)];
  }
  if (count == 1) return *first;
  if (count == 0) refuse("the " + kind_name + " archive holds no file");
  refuse("the " + kind_name + " archive holds " + group_thousands(count) +
         " files and no list named " + std::string(base) + ".nnn");
}

// ARC and ARJ, which the library does not read, and a file that is no archive.
void refuse_unread_kind(ArchiveKind kind) {
  if (kind == ArchiveKind::kArc || kind == ArchiveKind::kArj || kind == ArchiveKind::kNone) {
    refuse("is an " + std::string(archive_kind_name(kind)) +
           " archive, which is not read; unpack the list first");
  }
}

}  // namespace

std::string unpack_list(std::string_view archive, ArchiveKind kind, std::string_view base,
                        const ArchiveLimits& limits, bool first_line_only) {
  refuse_unread_kind(kind);
  const std::string kind_name(archive_kind_name(kind));
  const Member chosen = choose_member(open_reader(archive, kind).get(), kind, base, limits);
  if (first_line_only) return chosen.file.first_line;
  // Then the member chosen, whole.
  Reader a = open_reader(archive, kind);
  archive_entry* entry = nullptr;
  for (std::size_t i = 0; i <= chosen.index; ++i) {
    if (!next_file(a.get(), kind, entry)) damaged(a.get(), kind);
  }
  const std::string name = last_component(lib().archive_entry_pathname(entry));
  const std::string too_large = "the member " + name + " of the " + kind_name +
                                " archive unpacks to more than " +
                                group_thousands(limits.member_bytes >> 20) + " MB";
  if (lib().archive_entry_size_is_set(entry) &&
      static_cast<std::uint64_t>(lib().archive_entry_size(entry)) > limits.member_bytes) {
    refuse(too_large);
  }
  std::string bytes = read_member(a.get(), kind, limits.member_bytes);
  if (bytes.size() > limits.member_bytes) refuse(too_large);
  if (const ArchiveKind inner = archive_kind(bytes); inner != ArchiveKind::kNone) {
    refuse("the member " + name + " of the " + kind_name + " archive is itself an archive (" +
           std::string(archive_kind_name(inner)) + "), which is not unpacked further");
  }
  return bytes;
}

std::string archive_list_first_line(const ArchiveSource& source, ArchiveKind kind,
                                    std::string_view base, const ArchiveLimits& limits) {
  refuse_unread_kind(kind);
  if (source.size > limits.archive_bytes) {
    refuse("the " + std::string(archive_kind_name(kind)) + " archive is larger than " +
           group_thousands(limits.archive_bytes >> 20) + " MB");
  }
  auto reading = std::make_unique<SourceReading>();
  reading->source = &source;
  Reader a = open_reader(*reading, kind);
  return choose_member(a.get(), kind, base, limits).file.first_line;
}

}  // namespace quorvane
