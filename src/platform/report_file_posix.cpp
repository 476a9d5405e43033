// The report file on POSIX: the lock waited for, and the last report emptied by the first
// write rather than at the open.
#include "platform/report_file_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/os_error.h"
#include "platform/process_posix.h"
#include "platform/stream_write_posix.h"

namespace quorvane {

// Polls for the lock every 50 ms, so the stop key is noticed between tries. Afterwards one flag,
// holds_last_report_, tracks old bytes still on disk; size, write, close and the destructor
// consult it, and a successful truncation clears it.
void lock_waiting(int fd, const std::string& path, Location location) {
  bool told = false;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) fail_os(errno, location);
    if (!told) {
      tell_standard_error("quorvane: another run is using " + path + "; waiting for it to end\n");
      told = true;
    }
    if (stop_key_pressed()) throw Stopped{};
    timespec pause{0, 50'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

ReportFile::~ReportFile() {
  if (holds_last_report_) (void)::ftruncate(descriptor(), 0);
}

std::uint64_t ReportFile::size(Location location) {
  return holds_last_report_ ? 0 : PosixFile::size(location);
}

void ReportFile::write(std::string_view bytes, Location location) {
  if (!holds_last_report_ || bytes.empty()) return PosixFile::write(bytes, location);
  // The flag falls only after this cut succeeds; if it throws, the destructor still empties the
  // file.
  PosixFile::truncate(bytes.size(), location);
  holds_last_report_ = false;
  try {
    PosixFile::write(bytes, location);
  } catch (const Failure&) {
    // The offset counts the bytes that got out: 120 of 300 written leaves a file of 120, without
    // old bytes after them.
    off_t written = ::lseek(descriptor(), 0, SEEK_CUR);
    (void)::ftruncate(descriptor(), written < 0 ? 0 : written);
    throw;
  }
}

void ReportFile::truncate(std::uint64_t length, Location location) {
  PosixFile::truncate(length, location);
  holds_last_report_ = false;
}

void ReportFile::close(Location location) {
  if (holds_last_report_) truncate(0, location);
  // Must precede the close: flock belongs to the open file description, which the duplicate
  // shares.
  if (lock_holder_ < 0) lock_holder_ = ::fcntl(descriptor(), F_DUPFD_CLOEXEC, 0);
  PosixFile::close(location);
}

}  // namespace quorvane
