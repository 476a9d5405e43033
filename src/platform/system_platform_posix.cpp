// POSIX files: opening by the run's rules, reads through mapped windows guarded against SIGBUS,
// the report file's lock; and PosixPlatform, which wires them to the process (process_posix.h)
// and the case-insensitive lookup (lookup_posix.h).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/locale_posix.h"
#include "platform/lookup_posix.h"
#include "platform/os_error.h"
#include "platform/path_rules.h"
#include "platform/process_posix.h"
#include "platform/stdout_console.h"
#include "platform/stream_write_posix.h"
#include "platform/system_platform.h"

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

// A regular file's bytes are read through a read-only mapping of one window of it at a time,
// which saves a system call per positioned read. A window starts at a multiple of its size
// (so of every page size) and ends at the file's length when it was mapped. Windows of 2 MB
// or more are placed so that the system can map a large page of the page cache with one
// fault: with 1 MB windows, 32,767 reads 16 KB apart took ten times the faults and 2.5 times
// as long. The one difference from pread: when the file is cut short while a window is
// mapped, the bytes of the new last page that lie past the new end read as zeros.
// That holds when the page cache keeps the file in large pieces, as it does for a file
// written in large writes. A file that grew in small appends, as a board writes its posts one
// by one, is kept in pages of 4 KB, and then every few reads cost a fault, dearer than a
// pread. So once two windows have been read, and whenever the mapping moves on after that,
// when the mapped reads have taken more than one fault for every 4 reads (faults of the rest
// of the process in that time, such as a growing table, counted in), the mapping ends and the
// rest of the file is read by pread. On 32,767 reads of 256 bytes 16 KB apart, mapped windows
// took 1,494 faults in all on a file written at once and 12,197 on one written in 4 KB
// appends; 16 and 79 ms, pread 47 and 57 ms.
constexpr std::size_t kMapWindow = std::size_t{4} << 20;
constexpr std::size_t kReadsPerFault = 4;

/// The page faults this process has taken that needed no disk read.
long minor_faults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    drop_window();
    if (fd_ >= 0) ::close(fd_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::size_t read(char* buffer, std::size_t n, Location location) override {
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

  /// Served from the mapping where it holds the bytes; the rest (the end of the file, a page
  /// that cannot be read, a file that cannot be mapped) by pread, which gives the short read
  /// or the failure.
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n,
                      Location location) override {
    std::size_t done = 0;
    while (done < n) {
      std::size_t got = copy_mapped(offset + done, buffer + done, n - done);
      if (got == 0) break;
      done += got;
    }
    return done + read_direct(offset + done, buffer + done, n - done, location);
  }

  /// Once the mapping has given way to pread (or the file could not be mapped).
  bool reads_concurrently() override { return !mappable_; }
  std::size_t read_at_concurrently(std::uint64_t offset, char* buffer, std::size_t n,
                                   Location location) override {
    return read_direct(offset, buffer, n, location);
  }

  std::uint64_t size(Location location) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) fail_os(errno, location);
    return static_cast<std::uint64_t>(st.st_size);
  }

  void write(std::string_view bytes, Location location) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) fail_os(errno, location);
      if (put == 0) fail(code::kDiskFull, location);
      done += static_cast<std::size_t>(put);
    }
  }

  void truncate(std::uint64_t length, Location location) override {
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
      if (errno != EINTR) fail_os(errno, location);
    }
  }

  void close(Location location) override {
    drop_window();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fail_os(errno, location);
  }

 private:
  std::size_t read_direct(std::uint64_t offset, char* buffer, std::size_t n,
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

  // Copies what the window holds of the `n` bytes at `offset`, first mapping the window that
  // holds `offset` when the present one does not; 0 when those bytes are not mapped.
  std::size_t copy_mapped(std::uint64_t offset, char* buffer, std::size_t n) {
    bool inside =
        window_ != nullptr && offset >= window_offset_ && offset - window_offset_ < window_length_;
    if (!inside && !map_window(offset)) return 0;
    ++mapped_reads_;
    std::size_t start = static_cast<std::size_t>(offset - window_offset_);
    std::size_t take = std::min(n, window_length_ - start);
    if (guarded_copy(buffer, window_ + start, take)) return take;
    drop_window();  // the file has changed; the next read maps it afresh
    return 0;
  }

  // Maps the window that holds `offset`, cut at the file's present end; false when there is
  // no byte to map there or the file cannot be mapped.
  bool map_window(std::uint64_t offset) {
    if (!mappable_) return false;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
      mappable_ = false;
      return false;
    }
    std::uint64_t end = static_cast<std::uint64_t>(st.st_size);
    if (offset >= end) return false;
    if (window_ != nullptr && ++windows_left_ >= 2 && mapping_costs_faults()) {
      mappable_ = false;
      drop_window();
      return false;
    }
    drop_window();
    std::uint64_t base = offset - offset % kMapWindow;
    std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kMapWindow, end - base));
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd_, static_cast<off_t>(base));
    if (map == MAP_FAILED) {
      mappable_ = false;  // as on a file system without mappings, or a file open for writing
      return false;
    }
    window_ = static_cast<char*>(map);
    window_offset_ = base;
    window_length_ = length;
    if (windows_left_ == 0) faults_before_mapping_ = minor_faults();
    return true;
  }

  // True when the mapped reads so far took more faults than pread would be worth.
  bool mapping_costs_faults() const {
    long faults = minor_faults() - faults_before_mapping_;
    return static_cast<std::size_t>(faults) * kReadsPerFault > mapped_reads_;
  }

  void drop_window() {
    if (window_ != nullptr) ::munmap(window_, window_length_);
    window_ = nullptr;
    window_length_ = 0;
  }

  int fd_;
  bool mappable_ = true;

 protected:
  int descriptor() const { return fd_; }

 private:
  char* window_ = nullptr;  // read-only (PROT_READ)
  std::uint64_t window_offset_ = 0;
  std::size_t window_length_ = 0;
  std::size_t windows_left_ = 0;  // windows given up for the next one
  std::size_t mapped_reads_ = 0;
  long faults_before_mapping_ = 0;
};

/// Closes a descriptor when it goes out of scope, unless released.
class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  ~FdGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// A File of the descriptor that `fd` guards, which the guard closes should the File not be
// made (a refused allocation).
std::unique_ptr<File> file_of(FdGuard& fd) {
  auto file = std::make_unique<PosixFile>(fd.get());
  fd.release();
  return file;
}

// Opens `path` with `flags`, never through a symbolic link at its last component and never
// blocking (a FIFO without a writer or reader would hang the run), and keeps it only when it
// is a regular file with no further hard links: a hard link can be another name for any file
// of the running user's, root's system files among them where the system lets anyone link
// them. Whatever else stands there is access denied.
int open_unfollowed(const std::string& path, int flags, Location location) {
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == ELOOP || errno == ENXIO)) fail(code::kAccessDenied, location);
  if (fd < 0) fail_os(errno, location, path);
  FdGuard guard(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) fail_os(errno, location);
  if (!S_ISREG(st.st_mode) || st.st_nlink > 1) fail(code::kAccessDenied, location);
  return guard.release();
}

// Whether the running user may write a file of their own with `st`'s mode: root writes any.
bool owner_may_write(const struct stat& st) {
  return ::geteuid() == 0 || (st.st_mode & S_IWUSR) != 0;
}

// A work file that an earlier run left under `path` is removed when it is a regular file with
// no further hard links and the running user's own: a file that another user made there
// could be written by them while this run uses it. Anything else there is access denied, and
// so is an own leftover that its owner has made read-only, as a file the run may not write.
void remove_leftover(const std::string& path, Location location) {
  // Looked at without being opened for reading, so that one the user may not read goes too.
  FdGuard leftover(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (leftover.get() < 0 && errno == ENOENT) return;  // gone meanwhile
  if (leftover.get() < 0) fail_os(errno, location, path);
  struct stat st;
  if (::fstat(leftover.get(), &st) != 0) fail_os(errno, location);
  if (!S_ISREG(st.st_mode) || st.st_nlink > 1 || st.st_uid != ::geteuid() || !owner_may_write(st)) {
    fail(code::kAccessDenied, location);
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail_os(errno, location, path);
}

// Creates the work file `path` anew, for writing and for the running user only
// (mode 0600, whatever the umask), in place of a leftover that remove_leftover() takes away.
// Something that stands there again at once is access denied.
int create_work_file(const std::string& path, Location location) {
  for (bool retried = false;; retried = true) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) fail_os(errno, location, path);
    if (retried) fail(code::kAccessDenied, location);
    remove_leftover(path, location);
  }
}

/// Which file a descriptor is open on.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity_of(int fd, Location location) {
  struct stat st;
  if (::fstat(fd, &st) != 0) fail_os(errno, location);
  return {st.st_dev, st.st_ino};
}

// The target of the symbolic link `path`, read through `link`, a descriptor of the link itself
// (O_PATH), so that it is the target of the link whose owner was checked, whatever has been
// put in its place since; a relative target is made relative to the link's directory.
std::string target_of_link(int link, const std::string& path, Location location) {
  std::string target(PATH_MAX, '\0');
  ssize_t n = ::readlinkat(link, "", target.data(), target.size());
  if (n < 0) fail_os(errno, location);
  if (static_cast<std::size_t>(n) == target.size()) fail_os(ENAMETOOLONG, location);
  target.resize(static_cast<std::size_t>(n));
  std::string_view directory = split_path(path).directory;
  if (!target.empty() && target.front() != '/' && !directory.empty()) {
    target = std::string(directory) + target;
  }
  return target;
}

// The target of the symbolic link `path` when the link belongs to the running user; access
// denied otherwise.
std::string own_link_target(const std::string& path, Location location) {
  FdGuard link(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (link.get() < 0) fail_os(errno, location, path);
  struct stat st;
  if (::fstat(link.get(), &st) != 0) fail_os(errno, location);
  // A link with a further hard link may be someone else's name for a link of the user's.
  if (!S_ISLNK(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink > 1) {
    fail(code::kAccessDenied, location);
  }
  return target_of_link(link.get(), path, location);
}

// Whether the symbolic link `link` may name an area file: it is the running user's own or
// root's. A link of anyone else could point the area at any file the sysop may read, and its
// lines would reach the report as addresses; so could one in a directory of its owner's that
// a name with a directory part reaches through a directory others may write.
bool trusted_link(const struct stat& link) {
  return link.st_uid == ::geteuid() || link.st_uid == 0;
}

// Opens the area file `path` read-only, following a symbolic link at its last component only
// when trusted_link() trusts it (each link of a chain in turn), and without waiting for a
// writer should it be a FIFO; a directory or a FIFO is refused as access denied (a FIFO
// planted as an area file would otherwise hold the run, and the stop key with it, until
// someone wrote to it). Once open, the descriptor blocks again, so that a device is read as it
// delivers. Gives -errno when the file cannot be opened.
int open_existing(const std::string& path, Location location, int links_left = 40) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ELOOP) {
    FdGuard link(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (link.get() < 0) return -errno;
    struct stat st;
    if (::fstat(link.get(), &st) != 0) fail_os(errno, location);
    if (links_left == 0) return -ELOOP;
    // No longer a link: it was replaced since the first look, which is looked at again.
    if (!S_ISLNK(st.st_mode)) return open_existing(path, location, links_left - 1);
    if (!trusted_link(st)) fail(code::kAccessDenied, location);
    return open_existing(target_of_link(link.get(), path, location), location, links_left - 1);
  }
  if (fd < 0) return -errno;
  struct stat st;
  int error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (error == 0 && S_ISFIFO(st.st_mode)) error = EACCES;
  int flags = error == 0 ? ::fcntl(fd, F_GETFL) : 0;
  if (error == 0 && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) error = errno;
  if (error != 0) {
    ::close(fd);
    fail_os(error, location);
  }
  return fd;
}

// Writes `line` to standard error at once; what cannot be written is dropped (nowhere to
// tell it: the run ends as it would have).
void tell_standard_error(std::string_view line) {
  (void)write_whole(2, line);
}

// Takes the exclusive lock on `fd`; while another process holds it, says so once on
// standard error and waits, ending the wait with Stopped when the stop key is pressed.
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

/// The report file: its close first hands a duplicate of its descriptor to `lock_holder`,
/// so that the lock outlives the file until the platform ends.
///
/// It is empty from the moment it is opened. But a truncation to length 0 on ext4 makes the
/// file's last close start writing it back, and the next run's truncation then waits for
/// that writeback (0.6 to 0.8 ms of a run started just after another). So a report file that
/// holds the last report is emptied by its first write instead, which cuts it to the length
/// of the bytes it then writes over its start, and cuts it back to what it wrote when it
/// fails; a report file closed or given up before any write is cut to length 0 then. Until
/// then its size is 0.
class ReportFile : public PosixFile {
 public:
  ReportFile(int fd, bool holds_last_report, int& lock_holder)
      : PosixFile(fd), holds_last_report_(holds_last_report), lock_holder_(lock_holder) {}
  ~ReportFile() override {
    if (holds_last_report_) (void)::ftruncate(descriptor(), 0);
  }

  std::uint64_t size(Location location) override {
    return holds_last_report_ ? 0 : PosixFile::size(location);
  }

  void write(std::string_view bytes, Location location) override {
    if (!holds_last_report_ || bytes.empty()) return PosixFile::write(bytes, location);
    PosixFile::truncate(bytes.size(), location);
    holds_last_report_ = false;
    try {
      PosixFile::write(bytes, location);
    } catch (const Failure&) {
      off_t written = ::lseek(descriptor(), 0, SEEK_CUR);
      (void)::ftruncate(descriptor(), written < 0 ? 0 : written);
      throw;
    }
  }

  void truncate(std::uint64_t length, Location location) override {
    PosixFile::truncate(length, location);
    holds_last_report_ = false;
  }

  void close(Location location) override {
    if (holds_last_report_) truncate(0, location);
    if (lock_holder_ < 0) lock_holder_ = ::fcntl(descriptor(), F_DUPFD_CLOEXEC, 0);
    PosixFile::close(location);
  }

 private:
  bool holds_last_report_;
  int& lock_holder_;
};

class PosixPlatform : public Platform {
 public:
  PosixPlatform() : console_(make_stdout_console()) {
    install_process_signals();
    install_bus_error_handler();
  }
  ~PosixPlatform() override {
    if (report_lock_ >= 0) ::close(report_lock_);
    for (const auto& [path, pin] : work_files_) ::close(pin);
  }

  std::unique_ptr<File> open_read(const std::string& path, Location location) override {
    int fd = open_existing(path, location);
    if (fd == -ENOENT) {
      std::string other = case_insensitive_match(path);
      if (other.empty()) fail_os(ENOENT, location, path);
      fd = open_existing(other, location);
    }
    if (fd < 0) fail_os(-fd, location, path);
    FdGuard guard(fd);
    return file_of(guard);
  }

  std::unique_ptr<File> open_regular(const std::string& path, Location location) override {
    FdGuard fd(open_unfollowed(path, O_RDONLY, location));
    require_made_here(path, fd.get(), location);
    return file_of(fd);
  }

  std::unique_ptr<File> create(const std::string& path, Location location) override {
    FdGuard fd(create_work_file(path, location));
    const int made = fd.get();
    std::unique_ptr<File> file = file_of(fd);  // first, so that a refused allocation pins nothing
    remember_made_here(path, made, location);
    return file;
  }

  std::unique_ptr<File> create_report(const std::string& path, Location location) override {
    int opened = -1;
    try {
      opened = open_unfollowed(path, O_WRONLY | O_CREAT, location);
    } catch (const Failure& failure) {
      struct stat st;
      bool link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
      if (failure.code != code::kAccessDenied || !link) throw;
      opened = open_unfollowed(own_link_target(path, location), O_WRONLY | O_CREAT, location);
    }
    FdGuard fd(opened);
    lock_waiting(fd.get(), path, location);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) fail_os(errno, location);
    bool holds_last_report = st.st_size != 0;
    try {
      auto report = std::make_unique<ReportFile>(fd.get(), holds_last_report, report_lock_);
      fd.release();
      return report;
    } catch (const std::bad_alloc&) {
      if (holds_last_report) (void)::ftruncate(fd.get(), 0);  // given up before any write
      throw;
    }
  }

  void remove(const std::string& path, Location location) override {
    if (::unlink(path.c_str()) != 0) fail_os(errno, location, path);
    forget_made_here(path);
  }

  SortOutcome sort(const SortJob& job) override {
    console_->flush();
    std::string program = find_on_path("sort");
    if (program.empty()) fail(code::kFileNotFound, job.start);
    FdGuard input(open_unfollowed(job.input, O_RDONLY, job.open_input));
    require_made_here(job.input, input.get(), job.open_input);
    FdGuard output(create_work_file(job.output, job.create_output));
    remember_made_here(job.output, output.get(), job.create_output);
    return run_filter(program, input.get(), output.get(), job.start);
  }

  Console& console() override { return *console_; }

  void error_line(std::string_view text) override { tell_standard_error(std::string(text) + '\n'); }

  bool stop_requested() override { return stop_key_pressed(); }

  bool utf8_locale() const override { return locale_is_utf8(); }

 private:
  // Keeps a descriptor of its own for the work file `path` that this run has just made and
  // holds open on `fd`: held open, the file keeps its identity (on some file systems a file's
  // number can change once nothing holds it).
  void remember_made_here(const std::string& path, int fd, Location location) {
    FdGuard pin(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (pin.get() < 0) fail_os(errno, location);
    forget_made_here(path);
    work_files_.emplace(path, pin.get());
    pin.release();
  }

  // A work file that this run made is opened again by its name only while the name still
  // finds that file: one put in its place since, in a directory that others can write, is
  // access denied.
  void require_made_here(const std::string& path, int fd, Location location) {
    auto made = work_files_.find(path);
    if (made != work_files_.end() &&
        identity_of(fd, location) != identity_of(made->second, location)) {
      fail(code::kAccessDenied, location);
    }
  }

  void forget_made_here(const std::string& path) {
    auto made = work_files_.find(path);
    if (made == work_files_.end()) return;
    ::close(made->second);
    work_files_.erase(made);
  }

  std::unique_ptr<Console> console_;
  int report_lock_ = -1;                   // holds the report file's lock once the file is closed
  std::map<std::string, int> work_files_;  // the work files made, each by a descriptor of it
};

}  // namespace

std::unique_ptr<Platform> make_system_platform() {
  return std::make_unique<PosixPlatform>();
}

}  // namespace quorvane
