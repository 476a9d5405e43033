// PosixPlatform: the POSIX files (mapped_file.h), the open rules (open_rules.h) and
// the report file (report_file.h) wired to the process (process.h) and the
// case-insensitive lookup (lookup.h).
#include "platform/system_platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/descriptor_output.h"
#include "platform/linux/fd_guard.h"
#include "platform/linux/inherited_stream.h"
#include "platform/linux/locale.h"
#include "platform/linux/lookup.h"
#include "platform/linux/mapped_file.h"
#include "platform/linux/open_rules.h"
#include "platform/linux/path_walk.h"
#include "platform/linux/process.h"
#include "platform/linux/report_file.h"
#include "platform/linux/stream_write.h"
#include "platform/lock_wait.h"
#include "platform/open_file_limit.h"
#include "platform/os_error.h"
#include "platform/replacing_file.h"
#include "platform/stdout_console.h"

namespace quorvane {
namespace {

// A File to write through of the descriptor that `fd` guards, which the guard closes should
// the File not be made (a refused allocation).
std::unique_ptr<File> file_of(FdGuard& fd) {
  auto file = std::make_unique<PosixFile>(fd.get());
  fd.release();
  return file;
}

// A node list that is a device is refused: /dev/zero or /dev/urandom would be read for ever,
// at a full processor, and a tape or a disk is no list. /dev/null is an empty list.
void refuse_device(int fd, Location location) {
  struct stat st;
  if (::fstat(fd, &st) != 0) fail_os(errno, location);
  if (!S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode)) return;
  if (S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3)) return;
  throw Failure{code::kAccessDenied, location,
                "is a device; a node list is read from a file or a pipe"};
}

// The path of the file open on `fd`, as the system names it (absolute, through every link).
std::string descriptor_path(int fd, Location location) {
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string path(4096, '\0');
  ssize_t length = ::readlink(link.c_str(), path.data(), path.size());
  if (length < 0) fail_os(errno, location);
  if (static_cast<std::size_t>(length) >= path.size()) fail(code::kOutOfDomain, location);
  path.resize(static_cast<std::size_t>(length));
  return path;
}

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
    if (int stream = open_inherited_stream(path, location); stream >= 0) {
      FdGuard guard(stream);
      auto file = std::make_unique<StreamFile>(stream, stop_key_pressed);
      guard.release();
      return file;
    }
    int links_left = kMaxLinks;
    WalkedPath where =
        walk_to_parent(AT_FDCWD, path, LinkTrust::kUserRootOrOwner, location, links_left);
    int fd = open_area_file(where.directory.get(), where.name, location, links_left);
    if (fd == -ENOENT) {
      std::string other = case_insensitive_match(where.directory.get(), where.name);
      if (other.empty()) fail_os(ENOENT, location);
      fd = open_area_file(where.directory.get(), other, location, links_left);
    }
    if (fd < 0) fail_os(-fd, location);
    FdGuard guard(fd);
    if (location == Location::kOpenNodeList) refuse_device(fd, location);
    return make_read_file(guard);
  }

  std::unique_ptr<File> open_regular(const std::string& path, Location location) override {
    FdGuard fd(open_unfollowed(path, O_RDONLY, location));
    require_made_here(path, fd.get(), location);
    return make_read_file(fd);
  }

  std::unique_ptr<File> create(const std::string& path, Location location) override {
    FdGuard fd(create_work_file(path, location));
    const int made = fd.get();
    std::unique_ptr<File> file = file_of(fd);  // first, so that a refused allocation pins nothing
    remember_made_here(path, made, location);
    return file;
  }

  std::unique_ptr<File> create_report(const std::string& path, const LockWait& wait,
                                      Location location) override {
    WalkedPath where = walk_to_parent(path, LinkTrust::kUserOrRoot, location);
    FdGuard fd(open_report_file(where.directory.get(), where.name, location));
    DescriptorLock lock(fd.get());
    wait_for_lock(lock, wait, stop_key_pressed, location);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) fail_os(errno, location);
    auto report = std::make_unique<ReportFile>(fd.get(), st.st_size != 0, report_lock_);
    fd.release();
    return report;
  }

  void remove_leftover(const std::string& path, Location location) override {
    quorvane::remove_leftover(path, location);
  }

  // A name of one of the process's descriptors is written to that descriptor; anything else
  // under /dev or /proc, and a FIFO, socket or device that FILE leads to, is refused: a list
  // never takes the place of a system's file.
  std::unique_ptr<ReplacingFile> replace_file(const std::string& path, Location location) override {
    if (std::optional<int> fd = named_output_descriptor(path))
      return make_descriptor_output(*fd, location);
    if (in_system_tree(path)) {
      throw Failure{code::kAccessDenied, location,
                    "lies under /dev or /proc, where a list replaces nothing (-o /dev/stdout "
                    "writes to standard output)"};
    }
    std::optional<FileFacts> there = look_at_file(path, false);
    if (there && there->kind != FileKind::kRegular && there->kind != FileKind::kDirectory) {
      throw Failure{
          code::kAccessDenied, location,
          std::string(special_kind_name(there->kind)) + "; a list replaces only a regular file"};
    }
    return make_replacing_file(path, location);
  }

  void write_output(std::string_view bytes, Location location) override {
    write_standard_output(bytes, location);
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
    FdGuard output(sort_output(job.output, job.create_output));
    return run_filter(program, input.get(), output.get(), job.start);
  }

  Console& console() override { return *console_; }

  void error_line(std::string_view text) override { tell_standard_error(std::string(text) + '\n'); }

  std::optional<std::string> environment(std::string_view name) const override {
    const char* value = std::getenv(std::string(name).c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }

  bool stop_requested() override { return stop_key_pressed(); }

  bool utf8_locale() const override { return locale_is_utf8(); }

  bool is_directory(const std::string& path) const override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  std::string current_directory() const override {
    std::unique_ptr<char, decltype(&std::free)> name(::getcwd(nullptr, 0), &std::free);
    return name ? std::string(name.get()) : std::string();
  }

  std::optional<FileFacts> look_at(const std::string& path, bool any_case) const override {
    return look_at_file(path, any_case);
  }

  std::vector<DirectoryEntry> list_directory(const std::string& path,
                                             Location location) const override {
    return quorvane::list_directory(path, location);
  }

  unsigned open_file_limit() const override { return quorvane::open_file_limit(); }

  std::optional<std::string> history_file(const std::string& path, bool make,
                                          Location location) override {
    if (!make && !look_at_file(path, false)) return std::nullopt;
    WalkedPath where = walk_to_parent(path, LinkTrust::kUserOrRoot, location);
    FdGuard fd(open_report_file(where.directory.get(), where.name, location));
    std::string real = descriptor_path(fd.get(), location);
    // SQLite opens its files beside it by name, FILE-wal and FILE-shm: one there must be a
    // regular file of the user's or root's, not a link or anything someone else put there.
    for (const char* beside : {"-wal", "-shm"}) {
      struct stat st;
      if (::lstat((real + beside).c_str(), &st) != 0) continue;
      if (!S_ISREG(st.st_mode) || st.st_nlink > 1 || (st.st_uid != ::geteuid() && st.st_uid != 0)) {
        throw Failure{code::kAccessDenied, location,
                      std::string("its ") + beside + " file beside it is not a file of the user's"};
      }
    }
    return real;
  }

  std::string real_path(const std::string& path) const override {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (real) return real.get();
    PathParts parts = split_path(path);
    std::string directory = parts.directory.empty() ? "." : std::string(parts.directory);
    std::unique_ptr<char, decltype(&std::free)> real_directory(
        ::realpath(directory.c_str(), nullptr), &std::free);
    FdGuard dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!real_directory || dir.get() < 0) return path;
    std::string other = case_insensitive_match(dir.get(), std::string(parts.name));
    if (other.empty()) return path;
    std::string found = std::string(real_directory.get()) + "/" + other;
    std::unique_ptr<char, decltype(&std::free)> through(::realpath(found.c_str(), nullptr),
                                                        &std::free);
    return through ? std::string(through.get()) : found;
  }

  std::thread start_thread(std::function<void()> task) override {
    return system_threads().start_thread(std::move(task));
  }

  unsigned spare_processors() const override { return system_threads().spare_processors(); }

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

  // The sort's output: the work file of that name that this run made, through the descriptor
  // held since then (so whatever its name finds now), emptied; or one made now.
  int sort_output(const std::string& path, Location location) {
    auto made = work_files_.find(path);
    if (made == work_files_.end()) {
      FdGuard fd(create_work_file(path, location));
      remember_made_here(path, fd.get(), location);
      return fd.release();
    }
    FdGuard fd(::fcntl(made->second, F_DUPFD_CLOEXEC, 0));
    if (fd.get() < 0) fail_os(errno, location);
    // Cut only when not empty: a cut to length 0 has some file systems (ext4) flush the file
    // to disk when it is closed, which the sort's output need not wait for.
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) fail_os(errno, location);
    if (st.st_size != 0 && ::ftruncate(fd.get(), 0) != 0) fail_os(errno, location);
    if (::lseek(fd.get(), 0, SEEK_SET) != 0) fail_os(errno, location);
    return fd.release();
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
