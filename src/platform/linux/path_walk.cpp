/*
 * Resolves a path component by component, holding a descriptor of each directory reached.
 * walk_to_parent calls enter for every component but the last; enter returns a directory as it is
 * and sends a link's target through enter_path, which walks again. That recursion shares one
 * `links_left`, so nested links and links in a row draw on the same allowance.
 */
#include "platform/linux/path_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/os_error.h"

namespace quorvane {
namespace {

// Whether `trust` lets the walk follow the link `link` that stands in the directory `dir`.
bool trusted(const struct stat& link, const struct stat& dir, LinkTrust trust) {
  if (link.st_uid == ::geteuid() || link.st_uid == 0) return true;
  return trust == LinkTrust::kUserRootOrOwner && link.st_uid == dir.st_uid;
}

FdGuard open_directory(int from, const char* name, Location location) {
  FdGuard dir(::openat(from, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) fail_os(errno, location);
  return dir;
}

FdGuard enter(int dir, const std::string& component, LinkTrust trust, Location location,
              int& links_left);

// The directory that `path` names, walked from `from`.
FdGuard enter_path(int from, std::string_view path, LinkTrust trust, Location location,
                   int& links_left) {
  // The walk stops before the target's last component, which may itself be a link, so it goes
  // through enter as well.
  WalkedPath walked = walk_to_parent(from, path, trust, location, links_left);
  return enter(walked.directory.get(), walked.name, trust, location, links_left);
}

// The directory that `component` names in `dir`, through a trusted link when it is one.
FdGuard enter(int dir, const std::string& component, LinkTrust trust, Location location,
              int& links_left) {
  FdGuard next(::openat(dir, component.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  // Without a path fail_os would report ENOENT as kFileNotFound, but what is missing here is a
  // directory.
  if (next.get() < 0 && errno == ENOENT) fail(code::kPathNotFound, location);
  if (next.get() < 0) fail_os(errno, location);
  struct stat st;
  if (::fstat(next.get(), &st) != 0) fail_os(errno, location);
  if (S_ISDIR(st.st_mode)) return next;
  if (!S_ISLNK(st.st_mode)) fail_os(ENOTDIR, location);
  if (!trusted(st, directory_status(dir, location), trust)) fail(code::kAccessDenied, location);
  // Ends link cycles: starting from 40, the 40th link leaves 0 and passes, the 41st gives -1 and
  // fails.
  if (--links_left < 0) fail_os(ELOOP, location);
  // A relative target counts from `dir`, where the link stands, not from where the walk began.
  return enter_path(dir, link_target(next.get(), location), trust, location, links_left);
}

}  // namespace

WalkedPath walk_to_parent(int from, std::string_view path, LinkTrust trust, Location location,
                          int& links_left) {
  FdGuard dir = open_directory(path.starts_with('/') ? AT_FDCWD : from,
                               path.starts_with('/') ? "/" : ".", location);
  for (;;) {
    while (path.starts_with('/')) path.remove_prefix(1);
    std::size_t end = path.find('/');
    if (end == std::string_view::npos) break;
    dir = enter(dir.get(), std::string(path.substr(0, end)), trust, location, links_left);
    path.remove_prefix(end);
  }
  // "a/b/" enters both a and b and leaves nothing, so the name is "." in b.
  return {std::move(dir), path.empty() ? std::string(".") : std::string(path)};
}

WalkedPath walk_to_parent(std::string_view path, LinkTrust trust, Location location) {
  int links_left = kMaxLinks;
  return walk_to_parent(AT_FDCWD, path, trust, location, links_left);
}

struct stat directory_status(int directory, Location location) {
  struct stat st;
  if (::fstat(directory, &st) != 0) fail_os(errno, location);
  return st;
}

// The sticky bit makes no difference: a directory of mode 1777 counts as writable by others.
bool others_may_write(const struct stat& dir, uid_t user) {
  return dir.st_uid != user || (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

std::string link_target(int link, Location location) {
  std::string target(PATH_MAX, '\0');
  ssize_t n = ::readlinkat(link, "", target.data(), target.size());
  if (n < 0) fail_os(errno, location);
  // readlinkat cuts a long target without an error, so a full buffer may hold only part of it.
  if (static_cast<std::size_t>(n) == target.size()) fail_os(ENAMETOOLONG, location);
  target.resize(static_cast<std::size_t>(n));
  return target;
}

}  // namespace quorvane
