// POSIX file reads and writes: pread, and mapped windows guarded against SIGBUS for the files
// whose pages are cheap to map.
#include "platform/linux/mapped_file.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>

#include "platform/linux/stream_write.h"
#include "platform/os_error.h"

namespace quorvane {
namespace {

// Set only while guarded_copy() copies from a mapping: where a SIGBUS in that copy jumps to.
constinit thread_local sigjmp_buf* t_copy_guard = nullptr;

// A page of a mapping that cannot be read (the file was cut short, or the disk failed) raises
// SIGBUS. During a guarded copy the copy is abandoned; any other SIGBUS ends the process as
// it would without this handler.
extern "C" void on_bus_error(int signal_number) {
  if (sigjmp_buf* guard = t_copy_guard) siglongjmp(*guard, 1);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

/// Copies `n` bytes from a mapping; false when a page of it could not be read, leaving
/// `to` partly written.
bool guarded_copy(char* to, const char* from, std::size_t n) {
  sigjmp_buf guard;
  if (sigsetjmp(guard, 0) != 0) {
    t_copy_guard = nullptr;
    return false;
  }
  t_copy_guard = &guard;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, n);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_copy_guard = nullptr;
  return true;
}

// Windows of 2 MB or more let the system map a large page of the page cache with one fault
// (bench/README.md, "Mapped windows").
constexpr std::size_t kMapWindow = std::size_t{4} << 20;
// A file of up to two windows is mapped as it is; a larger one only when its first window,
// touched once every 512 KB, takes at most one fault for every 4 pages touched (bench/README.md,
// "Reader chosen at open").
constexpr std::uint64_t kProbedFrom = 2 * kMapWindow;
constexpr std::size_t kProbeStride = std::size_t{512} << 10;
constexpr std::size_t kTouchesPerFault = 4;
// A file of less than 1 MB is read by pread: its few reads cost less than mapping and unmapping
// a window, whose unmapping interrupts every processor that runs a thread of the process
// (bench/README.md, "Small files by pread").
constexpr std::uint64_t kMappedFrom = std::uint64_t{1} << 20;

/// The page faults this thread has taken.
long faults_of_this_thread() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// Whether the regular file `fd` of `size` bytes is cheaper to read through mapped windows
// than by pread: its first window's pages, touched once every kProbeStride bytes, take few
// faults (the page cache holds it in large pages).
bool mapping_pays(int fd, std::uint64_t size) {
  if (size < kMappedFrom) return false;
  if (size <= kProbedFrom) return true;
  void* map = ::mmap(nullptr, kMapWindow, PROT_READ, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return false;
  const char* window = static_cast<const char*>(map);
  const long before = faults_of_this_thread();
  std::size_t touched = 0;
  bool readable = true;
  char byte;
  for (std::size_t at = 0; readable && at < kMapWindow; at += kProbeStride, ++touched) {
    readable = guarded_copy(&byte, window + at, 1);
  }
  const long faults = faults_of_this_thread() - before;
  ::munmap(map, kMapWindow);
  return readable && static_cast<std::size_t>(faults) * kTouchesPerFault <= touched;
}

}  // namespace

// The handler runs with SIGBUS unblocked (SA_NODEFER), so the jump out of it needs no saved
// signal mask and a guarded copy costs no system call. SIGBUS is unblocked too, should the
// process have been started with it blocked: a fault's SIGBUS that is blocked ends the
// process without the handler.
void install_bus_error_handler() {
  struct sigaction action {};
  action.sa_handler = on_bus_error;
  action.sa_flags = SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
  sigset_t bus;
  sigemptyset(&bus);
  sigaddset(&bus, SIGBUS);
  pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
}

std::unique_ptr<File> make_read_file(FdGuard& fd) {
  struct stat st;
  bool mapped = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
                mapping_pays(fd.get(), static_cast<std::uint64_t>(st.st_size));
  std::unique_ptr<File> file;
  if (mapped) {
    file = std::make_unique<MappedFile>(fd.get());
  } else {
    file = std::make_unique<PosixFile>(fd.get());
  }
  fd.release();
  return file;
}

PosixFile::~PosixFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t PosixFile::read(char* buffer, std::size_t n, Location location) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = ::read(fd_, buffer + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail_os(errno, location);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::size_t PosixFile::read_at(std::uint64_t offset, char* buffer, std::size_t n,
                               Location location) {
  return pread_at(offset, buffer, n, location);
}

std::size_t PosixFile::pread_at(std::uint64_t offset, char* buffer, std::size_t n,
                                Location location) const {
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = ::pread(fd_, buffer + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail_os(errno, location);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::uint64_t PosixFile::size(Location location) {
  struct stat st;
  if (::fstat(fd_, &st) != 0) fail_os(errno, location);
  return static_cast<std::uint64_t>(st.st_size);
}

void PosixFile::write(std::string_view bytes, Location location) {
  write_all(fd_, bytes, location);
}

void PosixFile::truncate(std::uint64_t length, Location location) {
  while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) fail_os(errno, location);
  }
}

void PosixFile::close(Location location) {
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) fail_os(errno, location);
}

MappedFile::~MappedFile() {
  drop_window();
}

std::size_t MappedFile::read_at(std::uint64_t offset, char* buffer, std::size_t n,
                                Location location) {
  std::size_t done = 0;
  while (done < n) {
    std::size_t got = copy_mapped(offset + done, buffer + done, n - done);
    if (got == 0) break;
    done += got;
  }
  return done + pread_at(offset + done, buffer + done, n - done, location);
}

void MappedFile::close(Location location) {
  drop_window();
  PosixFile::close(location);
}

std::size_t MappedFile::copy_mapped(std::uint64_t offset, char* buffer, std::size_t n) {
  bool inside =
      window_ != nullptr && offset >= window_offset_ && offset - window_offset_ < window_length_;
  if (!inside && !map_window(offset)) return 0;
  std::size_t start = static_cast<std::size_t>(offset - window_offset_);
  std::size_t take = std::min(n, window_length_ - start);
  if (guarded_copy(buffer, window_ + start, take)) return take;
  drop_window();  // the file has changed; the next read maps it afresh
  return 0;
}

bool MappedFile::map_window(std::uint64_t offset) {
  if (!mappable_) return false;
  struct stat st;
  if (::fstat(descriptor(), &st) != 0) return false;
  std::uint64_t end = static_cast<std::uint64_t>(st.st_size);
  if (offset >= end) return false;
  drop_window();
  std::uint64_t base = offset - offset % kMapWindow;
  std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kMapWindow, end - base));
  void* map =
      ::mmap(nullptr, length, PROT_READ, MAP_SHARED, descriptor(), static_cast<off_t>(base));
  if (map == MAP_FAILED) {
    mappable_ = false;  // as on a file system without mappings
    return false;
  }
  window_ = static_cast<char*>(map);
  window_offset_ = base;
  window_length_ = length;
  return true;
}

void MappedFile::drop_window() {
  if (window_ != nullptr) ::munmap(window_, window_length_);
  window_ = nullptr;
  window_length_ = 0;
}

}  // namespace quorvane
