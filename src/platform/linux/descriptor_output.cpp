/*
 * Recognises outputs that name an open descriptor or lie in the system's own trees, and writes to
 * such a descriptor. make_descriptor_output() duplicates the descriptor and hands the copy to an
 * object that gathers the bytes in memory until commit().
 */
#include "platform/linux/descriptor_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/failure.h"
#include "platform/linux/fd_guard.h"
#include "platform/linux/inherited_stream.h"
#include "platform/linux/stream_write.h"
#include "platform/os_error.h"
#include "platform/path_rules.h"

namespace quorvane {
namespace {

// Takes the place of a file that is replaced: bytes gather in kept_, and an object destroyed
// without commit() has written nothing.
class DescriptorOutput : public ReplacingFile {
 public:
  explicit DescriptorOutput(FdGuard fd) : fd_(std::move(fd)) {}

  void write(std::string_view bytes, Location location) override {
    kept_.append(bytes);
    write_location_ = location;
  }

  void commit(Location, Location) override {
    // Reports a failure at the location of the last write(), not at those passed to commit().
    write_all(fd_.get(), kept_, write_location_);
    kept_.clear();
  }

 private:
  FdGuard fd_;
  std::string kept_;
  Location write_location_ = Location::kWriteOutputFile;
};

}  // namespace

std::optional<int> named_output_descriptor(std::string_view path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  if (path == "/dev/stdin") return std::nullopt;  // no output, and under /dev
  return named_descriptor(path);
}

std::unique_ptr<ReplacingFile> make_descriptor_output(int fd, Location location) {
  // Works on a duplicate, so closing the guard leaves the caller's `fd` open.
  FdGuard own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (own.get() < 0 && errno == EBADF)
    throw Failure{code::kFileNotFound, location, "no descriptor of that number is open"};
  if (own.get() < 0) fail_os(errno, location);
  return std::make_unique<DescriptorOutput>(std::move(own));
}

bool in_system_tree(const std::string& path) {
  // Only the directory part is resolved, because the file itself need not exist yet.
  PathParts parts = split_path(path);
  std::string directory = parts.directory.empty() ? "." : std::string(parts.directory);
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(directory.c_str(), nullptr),
                                                   &std::free);
  if (!real) return false;
  std::string_view resolved(real.get());
  for (std::string_view tree : {"/dev", "/proc"}) {
    // The slash keeps whole names apart: "/dev/shm" is under "/dev", "/device" is not.
    if (resolved == tree || (resolved.starts_with(tree) && resolved[tree.size()] == '/'))
      return true;
  }
  return false;
}

}  // namespace quorvane
