// The report file on POSIX: the lock tried, its holder looked up, and the last report emptied
// by the first write rather than at the open.
#include "platform/linux/report_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/os_error.h"

namespace quorvane {
namespace {

// The process that holds a lock on the file open on `fd`, as /proc/locks names it
// ("1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": the process, then the device's major
// and minor number in hexadecimal and the file's number); 0 when the system does not say.
long lock_holder(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return 0;
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (locks == nullptr) return 0;
  long holder = 0;
  char line[256];
  while (holder == 0 && std::fgets(line, sizeof line, locks) != nullptr) {
    if (std::strstr(line, "->") != nullptr) continue;  // a process waiting for the lock
    long pid = 0;
    unsigned major_number = 0, minor_number = 0;
    unsigned long inode = 0;
    if (std::sscanf(line, "%*d: %*s %*s %*s %ld %x:%x:%lu", &pid, &major_number, &minor_number,
                    &inode) == 4 &&
        major_number == major(st.st_dev) && minor_number == minor(st.st_dev) &&
        inode == st.st_ino) {
      holder = pid;
    }
  }
  std::fclose(locks);
  return holder;
}

}  // namespace

bool DescriptorLock::try_take(Location location) {
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) fail_os(errno, location);
  }
}

long DescriptorLock::holder() {
  return lock_holder(fd_);
}

ReportFile::~ReportFile() {
  if (state_ == State::kEmptied) (void)::ftruncate(descriptor(), 0);
}

std::uint64_t ReportFile::size(Location location) {
  return state_ == State::kEmptied ? 0 : PosixFile::size(location);
}

void ReportFile::write(std::string_view bytes, Location location) {
  if (state_ != State::kEmptied || bytes.empty()) return PosixFile::write(bytes, location);
  PosixFile::truncate(bytes.size(), location);
  state_ = State::kWritten;
  try {
    PosixFile::write(bytes, location);
  } catch (const Failure&) {
    off_t written = ::lseek(descriptor(), 0, SEEK_CUR);
    (void)::ftruncate(descriptor(), written < 0 ? 0 : written);
    throw;
  }
}

void ReportFile::truncate(std::uint64_t length, Location location) {
  if (length == 0 && state_ != State::kWritten) {
    state_ = State::kEmptied;  // cut by the first write, or at the close
    return;
  }
  if (state_ == State::kEmptied) PosixFile::truncate(0, location);  // none of the last report
  PosixFile::truncate(length, location);
  state_ = State::kWritten;
}

void ReportFile::close(Location location) {
  if (state_ == State::kEmptied) {
    PosixFile::truncate(0, location);
    state_ = State::kWritten;
  }
  if (lock_holder_ < 0) lock_holder_ = ::fcntl(descriptor(), F_DUPFD_CLOEXEC, 0);
  PosixFile::close(location);
}

}  // namespace quorvane
