#include "platform/linux/stream_write.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_error.h"
#include "platform/replacing_file.h"

namespace quorvane {

bool write_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
    } else if (n == 0) {
      errno = ENOSPC;  // nothing stored, as on a full disk
      return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

void write_all(int fd, std::string_view bytes, Location location) {
  if (!write_whole(fd, bytes)) fail_os(errno, location);
}

// A reader that went away (a closed pipe: EPIPE; a terminal hung up: EIO on a terminal) is
// written to as if it were there, as the console is: `quorvane -f tsv *.DAT | head` completes.
void write_standard_output(std::string_view bytes, Location location) {
  if (write_whole(1, bytes)) return;
  const int error = errno;
  if (error == EPIPE || (error == EIO && ::isatty(1) == 1)) return;
  fail_os(error, location);
}

void tell_standard_error(std::string_view line) {
  (void)write_whole(2, line);
}

}  // namespace quorvane
