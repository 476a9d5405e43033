// The open rules on POSIX: links followed only when trusted, hard links refused, an earlier
// run's leftovers removed only when they are the user's own.
#include "platform/open_rules_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

#include "platform/fd_guard_posix.h"
#include "platform/os_error.h"
#include "platform/path_rules.h"

namespace quorvane {
namespace {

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

// Whether the symbolic link `link` may name an area file: it is the running user's own or
// root's. A link of anyone else could point the area at any file the sysop may read, and its
// lines would reach the report as addresses; so could one in a directory of its owner's that
// a name with a directory part reaches through a directory others may write.
bool trusted_link(const struct stat& link) {
  return link.st_uid == ::geteuid() || link.st_uid == 0;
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

int open_existing(const std::string& path, Location location, int links_left) {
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

}  // namespace quorvane
