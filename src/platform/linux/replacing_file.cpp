#include "platform/replacing_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "core/failure.h"
#include "platform/linux/fd_guard.h"
#include "platform/linux/path_walk.h"
#include "platform/linux/replacing_file.h"
#include "platform/linux/stream_write.h"
#include "platform/new_file_names.h"
#include "platform/os_error.h"

namespace quorvane {
namespace {

// The file that FILE leads to: its directory, held open, and its name there.
struct Target {
  FdGuard directory;
  std::string name;
};

// Follows FILE by the rules of the way to the report: each symbolic link on the way and at
// FILE itself only when it is the running user's or root's, one at FILE with no further hard
// link (another name for a link of root's), so that the file it leads to is the one replaced,
// in its own directory, and the link stays. A link of anyone else is access denied.
Target resolve(const std::string& path, Location location) {
  int links_left = kMaxLinks;
  WalkedPath at = walk_to_parent(AT_FDCWD, path, LinkTrust::kUserOrRoot, location, links_left);
  for (;;) {
    FdGuard link(::openat(at.directory.get(), at.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (link.get() < 0 && errno != ENOENT) fail_os(errno, location, path);
    struct stat st;
    if (link.get() >= 0 && ::fstat(link.get(), &st) != 0) fail_os(errno, location);
    if (link.get() < 0 || !S_ISLNK(st.st_mode)) return {std::move(at.directory), at.name};
    if ((st.st_uid != ::geteuid() && st.st_uid != 0) || st.st_nlink > 1)
      fail(code::kAccessDenied, location);
    if (--links_left < 0) fail_os(ELOOP, location);
    WalkedPath next = walk_to_parent(at.directory.get(), link_target(link.get(), location),
                                     LinkTrust::kUserOrRoot, location, links_left);
    at = std::move(next);
  }
}

// Removes the new files that earlier runs on `name` in `dir` left behind when killed
// (SIGKILL) in the moment between naming and renaming one: each a regular file of the running
// user that no process holds locked (a run holds its new file's lock from its making to the
// rename, whatever process namespace it runs in) and that is not empty (an empty one may be
// a run's new file just made, in the moment before its lock). Quietly: one that cannot be
// removed stays.
void remove_leftovers(int dir, const std::string& name) {
  int listing = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = ::fdopendir(listing);
  if (entries == nullptr) {
    ::close(listing);
    return;
  }
  const std::string prefix = new_file_prefix(name);
  while (const dirent* entry = ::readdir(entries)) {
    if (maker_of(entry->d_name, prefix) == 0) continue;
    FdGuard file(
        ::openat(::dirfd(entries), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st, now;
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_size == 0) continue;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its run is alive
    if (::fstatat(::dirfd(entries), entry->d_name, &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
      continue;
    }
    (void)::unlinkat(::dirfd(entries), entry->d_name, 0);
  }
  ::closedir(entries);
}

// The permission bits a file made now gets: 0666 less the umask. The umask is read by setting
// it and setting it back; no other thread of a run makes a file meanwhile.
mode_t default_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// How many names of its own a new file tries before it gives up: in a directory that others
// write, someone may make the names first.
constexpr unsigned kNamesTried = 1000;

class PosixReplacingFile : public ReplacingFile {
 public:
  PosixReplacingFile(const std::string& path, Location location, NewFile how,
                     std::function<void()> while_named)
      : path_(path), location_(location), how_(how), while_named_(std::move(while_named)) {
    Target target = resolve(path, location);
    dir_ = std::move(target.directory);
    name_ = std::move(target.name);
    note_replaced_file();
    remove_leftovers(dir_.get(), name_);
    if (how != NewFile::kByName && open_unnamed()) return;
    // Made by name only at the commit, its bytes held until then, so that the moment it has a
    // name (its signals held) is the commit's alone, on the thread that commits, and not the
    // reading of the areas whose parts it is written as they come; whether it can be made
    // is known now.
    if (::faccessat(dir_.get(), ".", W_OK | X_OK, AT_EACCESS) != 0) fail_os(errno, location, path_);
  }

  ~PosixReplacingFile() override {
    if (!temporary_.empty()) (void)::unlinkat(dir_.get(), temporary_.c_str(), 0);
    if (fd_ >= 0) ::close(fd_);
    release_signals();
  }

  void write(std::string_view bytes, Location location) override {
    write_location_ = location;
    if (fd_ < 0) {
      held_.append(bytes);  // made by name: written at the commit
      return;
    }
    write_all(fd_, bytes, location);
    written_ += bytes.size();
    // The writeback of what is written is started a megabyte at a time while later parts
    // are still being made, so that the commit's fsync finds less to wait for
    // (bench/README.md, "Writeback started early"); the fsync still tells its failure.
    if (written_ - started_ >= kWritebackStep) {
      (void)::sync_file_range(fd_, static_cast<off_t>(started_),
                              static_cast<off_t>(written_ - started_), SYNC_FILE_RANGE_WRITE);
      started_ = written_;
    }
  }

  void flush(Location sync) override {
    if (fd_ >= 0 && temporary_.empty() && ::fsync(fd_) != 0) fail_os(errno, sync);
  }

  void commit(Location sync, Location rename) override {
    if (fd_ < 0) {
      open_named();
      write_all(fd_, held_, write_location_);
      std::string().swap(held_);
    }
    if (::fsync(fd_) != 0) fail_os(errno, sync);
    if (temporary_.empty()) name_unnamed(sync);
    if (!linked_) give_owner_and_mode(sync);  // made by name: its own just before the rename
    if (while_named_) while_named_();
    // The lock stays, on a descriptor of its own, until the new file is renamed: till then a
    // later run takes it for a live run's.
    FdGuard lock(::fcntl(fd_, F_DUPFD_CLOEXEC, 0));
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) fail_os(errno, sync);
    if (::renameat(dir_.get(), temporary_.c_str(), dir_.get(), name_.c_str()) != 0)
      fail_os(errno, rename, path_);
    temporary_.clear();
    sync_directory();
    // No name of its own is left: the signals held come, in the order the files were
    // committed, whatever else the run still holds.
    release_signals();
  }

 private:
  // A device, a FIFO or a socket where FILE leads is refused: renamed over, /dev/null (say)
  // would be gone for everyone. A directory there is refused by the rename. The permission
  // bits, owner and group of a regular file there are noted, for the new file to keep.
  void note_replaced_file() {
    struct stat st;
    if (::fstatat(dir_.get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (S_ISDIR(st.st_mode)) return;
    if (!S_ISREG(st.st_mode)) fail(code::kAccessDenied, location_);
    replaced_ = true;
    old_mode_ = st.st_mode & 0777;
    old_owner_ = st.st_uid;
    old_group_ = st.st_gid;
  }

  // The new file gets the permission bits of the file it replaces (a web page's list
  // readable as before, a private one private), not those of a new file under the umask; and,
  // where the run may give them (as root), its owner and group: a user's list stays theirs.
  // Without a file replaced, those of a file made now.
  void give_owner_and_mode(Location location) const {
    if (replaced_ && ::geteuid() == 0 && ::fchown(fd_, old_owner_, old_group_) != 0)
      fail_os(errno, location, path_);
    if (::fchmod(fd_, replaced_ ? old_mode_ : default_mode_) != 0) fail_os(errno, location, path_);
  }

  // The new file made unnamed, its owner and mode given before it has a name; false when the
  // file system cannot make unnamed files.
  bool open_unnamed() {
#ifdef O_TMPFILE
    // Read and write: where it cannot be linked, it is read back for the copy.
    fd_ = ::openat(dir_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      // A file system or kernel without unnamed files says so in one of these ways.
      if (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL) return false;
      fail_os(errno, location_, path_);
    }
    lock();
    try {
      give_owner_and_mode(location_);
    } catch (...) {
      ::close(std::exchange(fd_, -1));  // no destructor runs for an object whose making failed
      throw;
    }
    return true;
#else
    return false;
#endif
  }

  // Locks the new file (flock, held by its descriptor), to tell a later run that it is no
  // dead run's leftover. A file system without locks leaves it unlocked: no failure.
  void lock() const {
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
  }

  // Holds every signal that can be held (all but SIGKILL and SIGSTOP) and would end the
  // process. The stop key's SIGINT, when the process notes it, ends nothing: it stays
  // unheld, so that Ctrl+C still stops a run that writes its parts as its areas are read.
  void hold_signals() {
    if (holding_signals_) return;
    sigset_t all;
    sigfillset(&all);
    struct sigaction stop_key {};
    if (::sigaction(SIGINT, nullptr, &stop_key) == 0 && stop_key.sa_handler != SIG_DFL &&
        stop_key.sa_handler != SIG_IGN) {
      sigdelset(&all, SIGINT);
    }
    ::pthread_sigmask(SIG_BLOCK, &all, &saved_mask_);
    holding_signals_ = true;
  }

  void release_signals() {
    if (holding_signals_) ::pthread_sigmask(SIG_SETMASK, &saved_mask_, nullptr);
    holding_signals_ = false;
  }

  // Holds every signal off, then makes the new file by a name of its own, for the running
  // user alone (0600) and never through a link, and locks it.
  void open_named() {
    hold_signals();
    while (next_ < kNamesTried) {
      std::string name = new_file_name(name_, static_cast<std::uint32_t>(::getpid()), next_++);
      fd_ = ::openat(dir_.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0600);
      if (fd_ >= 0) {
        temporary_ = name;
        lock();
        return;
      }
      if (errno != EEXIST) fail_os(errno, location_, path_);
    }
    fail(code::kAccessDenied, location_);  // every name taken: someone else makes them
  }

  // Gives the unnamed new file a name of its own, every signal held off from then on; where
  // the system cannot link it (no /proc), copies it into a file made by name.
  void name_unnamed(Location sync) {
    hold_signals();
    if (how_ != NewFile::kUnnamedCopied) {
      std::string proc = "/proc/self/fd/" + std::to_string(fd_);
      while (next_ < kNamesTried) {
        std::string name = new_file_name(name_, static_cast<std::uint32_t>(::getpid()), next_++);
        if (::linkat(AT_FDCWD, proc.c_str(), dir_.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          temporary_ = name;
          linked_ = true;
          return;
        }
        if (errno == EEXIST) continue;
        if (errno == ENOENT || errno == EPERM || errno == EXDEV) break;  // no /proc to link from
        fail_os(errno, location_, path_);
      }
      if (next_ == kNamesTried) fail(code::kAccessDenied, location_);  // every name taken
    }
    copy_to_named(sync);
  }

  void copy_to_named(Location sync) {
    FdGuard unnamed(std::exchange(fd_, -1));
    open_named();
    char buffer[1 << 16];
    for (off_t at = 0;;) {
      ssize_t n = ::pread(unnamed.get(), buffer, sizeof buffer, at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail_os(errno, location_, path_);
      if (n == 0) break;
      write_all(fd_, {buffer, static_cast<std::size_t>(n)}, location_);
      at += n;
    }
    if (::fsync(fd_) != 0) fail_os(errno, sync);
  }

  // The rename reaches the disk too; a directory that cannot be flushed (some file systems
  // refuse) leaves the rename done all the same.
  void sync_directory() {
    FdGuard dir(::openat(dir_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) (void)::fsync(dir.get());
  }

  std::string path_;  // FILE as given, for the failures
  Location location_;
  NewFile how_;
  std::function<void()> while_named_;
  FdGuard dir_{-1};        // the directory of the file FILE leads to
  std::string name_;       // that file's name in it
  std::string temporary_;  // the new file's name while it has one
  static constexpr std::uint64_t kWritebackStep = std::uint64_t{1} << 20;
  std::uint64_t written_ = 0;  // the bytes written to fd_
  std::uint64_t started_ = 0;  // the bytes whose writeback was started
  int fd_ = -1;
  std::string held_;  // what was written to a new file to be made by name
  Location write_location_ = Location::kWriteOutputFile;
  unsigned next_ = 0;
  bool linked_ = false;  // the unnamed file linked, with its owner and mode given at its making
  bool replaced_ = false;
  mode_t old_mode_ = 0;  // the permission bits, owner and group of the regular file replaced
  uid_t old_owner_ = 0;
  gid_t old_group_ = 0;
  mode_t default_mode_ = default_mode();
  bool holding_signals_ = false;
  sigset_t saved_mask_{};
};

}  // namespace

std::unique_ptr<ReplacingFile> make_replacing_file(const std::string& path, Location location,
                                                   NewFile how, std::function<void()> while_named) {
  return std::make_unique<PosixReplacingFile>(path, location, how, std::move(while_named));
}

std::unique_ptr<ReplacingFile> make_replacing_file(const std::string& path, Location location) {
  return make_replacing_file(path, location, NewFile::kUnnamedFirst);
}

}  // namespace quorvane
