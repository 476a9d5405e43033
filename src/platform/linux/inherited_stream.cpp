#include "platform/linux/inherited_stream.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/os_error.h"
#include "text/whole_number.h"

namespace quorvane {

std::optional<int> named_descriptor(std::string_view path) {
  if (path == "/dev/stdin") return 0;
  for (std::string_view directory : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.starts_with(directory)) return whole_number<int>(path.substr(directory.size()));
  }
  return std::nullopt;
}

int open_inherited_stream(std::string_view path, Location location) {
  std::optional<int> number = named_descriptor(path);
  struct stat st;
  if (!number || ::fstat(*number, &st) != 0) return -1;
  if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) return -1;
  int fd = ::fcntl(*number, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) fail_os(errno, location);
  return fd;
}

}  // namespace quorvane
