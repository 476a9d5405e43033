// The open rules on POSIX: links followed only when trusted, on the way (linux/path_walk.h)
// and at the last component; hard links and files that someone else could have put under
// the name refused; an earlier run's leftovers removed only when they are the user's own.
#include "platform/linux/open_rules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/fd_guard.h"
#include "platform/linux/path_walk.h"
#include "platform/os_error.h"

namespace quorvane {
namespace {

// Whether the running user may write a file of their own with `st`'s mode: root writes any.
bool owner_may_write(const struct stat& st) {
  return ::geteuid() == 0 || (st.st_mode & S_IWUSR) != 0;
}

// Whether the symbolic link `link` may name an area file: it is the running user's own or
// root's. A link of anyone else could point the area at any file the sysop may read, and its
// lines would reach the report as addresses; so could one in a directory of its owner's that
// a name with a directory part reaches through a directory others may write.
bool trusted_link(const struct stat& link) {
  return link.st_uid == ::geteuid() || link.st_uid == 0;
}

// An area file `st` in the directory `dir` is refused when someone else could have put it
// there under the area's name: one that belongs to neither the running user, nor root, nor the
// directory's owner, in a directory that others than its owner may write (a planted AREA1.bin
// beside the AREA1.BIN of an area copied from a DOS disk); and one with further hard links in
// a directory that someone other than the running user may write, since anyone who may write
// there could have linked a file that only the running user may read.
void require_area_file_of_trust(const struct stat& st, const struct stat& dir, Location location) {
  const uid_t user = ::geteuid();
  bool stranger = st.st_uid != user && st.st_uid != 0 && st.st_uid != dir.st_uid;
  if (stranger && (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0) fail(code::kAccessDenied, location);
  if (S_ISREG(st.st_mode) && st.st_nlink > 1 && others_may_write(dir, user)) {
    fail(code::kAccessDenied, location);
  }
}

// Opens `name` in `dir` for writing, creating it, never through a symbolic link and never
// blocking, as open_unfollowed does; and refuses a file of another user's in a directory that
// anyone but that user may write: they could have made it there for the run to fill, and
// then read or append to what stays their file.
int open_written_at(int dir, const std::string& name, Location location) {
  int fd =
      ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == ELOOP || errno == ENXIO)) fail(code::kAccessDenied, location);
  if (fd < 0) fail_os(errno, location);
  FdGuard guard(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) fail_os(errno, location);
  if (!S_ISREG(st.st_mode) || st.st_nlink > 1) fail(code::kAccessDenied, location);
  if (st.st_uid != ::geteuid() && others_may_write(directory_status(dir, location), st.st_uid)) {
    fail(code::kAccessDenied, location);
  }
  return guard.release();
}

// The area file that the symbolic link `name` in `dir` leads to, when the link is trusted.
int open_area_link(int dir, const std::string& name, Location location, int& links_left) {
  FdGuard link(::openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (link.get() < 0) return -errno;
  struct stat st;
  if (::fstat(link.get(), &st) != 0) fail_os(errno, location);
  if (--links_left < 0) return -ELOOP;
  // No longer a link: it was replaced since the first look, which is looked at again.
  if (!S_ISLNK(st.st_mode)) return open_area_file(dir, name, location, links_left);
  if (!trusted_link(st)) fail(code::kAccessDenied, location);
  WalkedPath target = walk_to_parent(dir, link_target(link.get(), location),
                                     LinkTrust::kUserRootOrOwner, location, links_left);
  return open_area_file(target.directory.get(), target.name, location, links_left);
}

}  // namespace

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

int create_work_file(const std::string& path, Location location) {
  for (bool retried = false;; retried = true) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) fail_os(errno, location, path);
    if (retried) fail(code::kAccessDenied, location);
    remove_leftover(path, location);
  }
}

FileIdentity identity_of(int fd, Location location) {
  struct stat st;
  if (::fstat(fd, &st) != 0) fail_os(errno, location);
  return {st.st_dev, st.st_ino};
}

void remove_leftover(const std::string& path, Location location) {
  // Looked at without being opened for reading, so that one the user may not read goes too.
  FdGuard leftover(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (leftover.get() < 0 && errno == ENOENT) return;  // none, or gone meanwhile
  if (leftover.get() < 0) fail_os(errno, location, path);
  struct stat st;
  if (::fstat(leftover.get(), &st) != 0) fail_os(errno, location);
  if (!S_ISREG(st.st_mode) || st.st_nlink > 1 || st.st_uid != ::geteuid() || !owner_may_write(st)) {
    fail(code::kAccessDenied, location);
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail_os(errno, location, path);
}

int open_report_file(int dir, const std::string& name, Location location) {
  struct stat st;
  bool link = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
  if (!link) return open_written_at(dir, name, location);
  FdGuard own(::openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (own.get() < 0) fail_os(errno, location);
  if (::fstat(own.get(), &st) != 0) fail_os(errno, location);
  // A link with a further hard link may be someone else's name for a link of the user's.
  if (!S_ISLNK(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink > 1) {
    fail(code::kAccessDenied, location);
  }
  int links_left = kMaxLinks;
  WalkedPath target = walk_to_parent(dir, link_target(own.get(), location), LinkTrust::kUserOrRoot,
                                     location, links_left);
  return open_written_at(target.directory.get(), target.name, location);
}

int open_area_file(int dir, const std::string& name, Location location, int& links_left) {
  int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ELOOP) return open_area_link(dir, name, location, links_left);
  if (fd < 0) return -errno;
  FdGuard guard(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) fail_os(errno, location);
  if (S_ISDIR(st.st_mode)) fail_os(EISDIR, location);
  if (S_ISFIFO(st.st_mode)) fail_os(EACCES, location);
  require_area_file_of_trust(st, directory_status(dir, location), location);
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) fail_os(errno, location);
  return guard.release();
}

}  // namespace quorvane
