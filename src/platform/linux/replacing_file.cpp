#include "platform/replacing_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/failure.h"
#include "platform/linux/replacing_file.h"
#include "platform/linux/stream_write.h"
#include "platform/new_file_names.h"
#include "platform/os_error.h"
#include "platform/path_rules.h"

namespace quorvane {
namespace {

// The signals whose default action ends the process, held off while the new file has a name.
sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2}) sigaddset(&set, s);
  return set;
}

// The directory part of `path`, "." for a name without one.
std::string directory_of(const std::string& path) {
  PathParts parts = split_path(path);
  return parts.directory.empty() ? "." : std::string(parts.directory);
}

// Removes the new files that earlier runs on `path` left behind when killed in the moment
// between naming and renaming one: each a regular file of the running user whose maker is no
// longer running. Quietly: one that cannot be removed stays.
void remove_leftovers(const std::string& path) {
  DIR* dir = ::opendir(directory_of(path).c_str());
  if (dir == nullptr) return;
  const std::string prefix = new_file_prefix(path);
  while (const dirent* entry = ::readdir(dir)) {
    std::uint32_t number = maker_of(entry->d_name, prefix);
    if (number == 0 || number > INT32_MAX) continue;
    pid_t maker = static_cast<pid_t>(number);
    if (maker == ::getpid() || ::kill(maker, 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    (void)::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// How many names of its own a new file tries before it gives up: in a directory that others
// write, someone may make the names first.
constexpr unsigned kNamesTried = 1000;

class PosixReplacingFile : public ReplacingFile {
 public:
  PosixReplacingFile(const std::string& path, Location location, bool unnamed_first) : path_(path) {
    refuse_special_file(location);
    remove_leftovers(path);
#ifdef O_TMPFILE
    if (unnamed_first) {
      fd_ = ::open(directory_of(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
      // A file system or kernel without unnamed files says so in one of these ways.
      if (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL) fail_os(errno, location, path);
    }
#endif
    try {
      open_named(location);
    } catch (...) {
      release_signals();  // no destructor runs for an object whose making failed
      throw;
    }
  }

  ~PosixReplacingFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    release_signals();
  }

  void write(std::string_view bytes, Location location) override {
    write_all(fd_, bytes, location);
  }

  void commit(Location sync, Location rename) override {
    if (::fsync(fd_) != 0) fail_os(errno, sync);
    if (temporary_.empty()) name_unnamed(sync, rename);
    keep_mode(sync);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail_os(errno, sync);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) fail_os(errno, rename, path_);
    temporary_.clear();
    sync_directory();
  }

 private:
  // A device, a FIFO or a socket in FILE's place is refused: renamed over, /dev/null (say)
  // would be gone for everyone. A directory there is refused by the rename. The permissions
  // of a regular file there are noted, for the new file to keep.
  void refuse_special_file(Location location) {
    struct stat st;
    if (::lstat(path_.c_str(), &st) != 0) return;  // nothing there yet, or the open will say
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode))
      fail(code::kAccessDenied, location);
    if (S_ISREG(st.st_mode)) old_mode_ = st.st_mode & 0777;
  }

  // The new file gets the permissions of the file it replaces (a web page's list readable
  // as before, a private one private), not those of a new file under the umask.
  void keep_mode(Location location) const {
    if (old_mode_ >= 0 && ::fchmod(fd_, static_cast<mode_t>(old_mode_)) != 0)
      fail_os(errno, location, path_);
  }

  void hold_signals() {
    if (holding_signals_) return;
    sigset_t ending = ending_signals();
    ::pthread_sigmask(SIG_BLOCK, &ending, &saved_mask_);
    holding_signals_ = true;
  }

  void release_signals() {
    if (holding_signals_) ::pthread_sigmask(SIG_SETMASK, &saved_mask_, nullptr);
    holding_signals_ = false;
  }

  // Holds the ending signals off, then makes the new file by a name of its own.
  void open_named(Location location) {
    hold_signals();
    while (next_ < kNamesTried) {
      std::string name = new_file_name(path_, static_cast<std::uint32_t>(::getpid()), next_++);
      fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        temporary_ = name;
        return;
      }
      if (errno != EEXIST) fail_os(errno, location, path_);
    }
    fail(code::kAccessDenied, location);  // every name taken: someone else makes them
  }

  // Gives the unnamed new file a name of its own, the signals held off from then on; where
  // the system cannot, copies it into a file made by name.
  void name_unnamed(Location sync, Location rename) {
    hold_signals();
    std::string proc = "/proc/self/fd/" + std::to_string(fd_);
    while (next_ < kNamesTried) {
      std::string name = new_file_name(path_, static_cast<std::uint32_t>(::getpid()), next_++);
      if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_ = name;
        return;
      }
      if (errno == EEXIST) continue;
      if (errno == ENOENT || errno == EPERM || errno == EXDEV) break;  // no /proc to link from
      fail_os(errno, rename, path_);
    }
    copy_to_named(sync, rename);
  }

  void copy_to_named(Location sync, Location rename) {
    int unnamed = fd_;
    fd_ = -1;
    try {
      open_named(rename);
      char buffer[1 << 16];
      for (off_t at = 0;;) {
        ssize_t n = ::pread(unnamed, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail_os(errno, rename);
        if (n == 0) break;
        write_all(fd_, {buffer, static_cast<std::size_t>(n)}, rename);
        at += n;
      }
      if (::fsync(fd_) != 0) fail_os(errno, sync);
    } catch (...) {
      ::close(unnamed);
      throw;
    }
    ::close(unnamed);
  }

  // The rename reaches the disk too; a directory that cannot be flushed (some file systems
  // refuse) leaves the rename done all the same.
  void sync_directory() {
    int dir = ::open(directory_of(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    (void)::fsync(dir);
    ::close(dir);
  }

  std::string path_;
  std::string temporary_;  // the new file's name while it has one
  int fd_ = -1;
  unsigned next_ = 0;
  int old_mode_ = -1;  // the permission bits of the regular file replaced, -1 for none
  bool holding_signals_ = false;
  sigset_t saved_mask_{};
};

}  // namespace

std::unique_ptr<ReplacingFile> make_replacing_file(const std::string& path, Location location,
                                                   NewFile how) {
  return std::make_unique<PosixReplacingFile>(path, location, how == NewFile::kUnnamedFirst);
}

std::unique_ptr<ReplacingFile> make_replacing_file(const std::string& path, Location location) {
  return make_replacing_file(path, location, NewFile::kUnnamedFirst);
}

}  // namespace quorvane
