/*
 * Duplicates a descriptor the process already holds when a path names it, and reads streams in
 * short waits. The number is parsed first, then fstat shows whether it is a stream. The read loop
 * polls before every read and fills the buffer unless the stream ends.
 */
#include "platform/linux/inherited_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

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
  const bool terminal = S_ISCHR(st.st_mode) && ::isatty(*number) == 1;
  if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode) && !terminal) return -1;
  // The duplicate can be closed by its owner while the inherited descriptor stays open.
  int fd = ::fcntl(*number, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) fail_os(errno, location);
  return fd;
}

std::size_t StreamFile::read(char* buffer, std::size_t n, Location location) {
  std::size_t done = 0;
  while (done < n) {
    pollfd ready{descriptor(), POLLIN, 0};
    const int polled = ::poll(&ready, 1, kStopLookMilliseconds);
    // Looked at even when bytes are ready, so a writer that never pauses cannot outrun the stop;
    // the throw drops the count of bytes already read in this call.
    if (stop_pressed_()) throw Stopped{};
    if (polled < 0 && errno != EINTR) fail_os(errno, location);
    if (polled <= 0) continue;
    ssize_t got = ::read(descriptor(), buffer + done, n - done);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got < 0) fail_os(errno, location);
    if (got == 0) break;  // the stream's end (a pipe closed, Ctrl+D at a terminal)
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace quorvane
