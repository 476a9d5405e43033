// Walking a path on POSIX one directory at a time, by descriptors (openat with O_PATH and
// O_NOFOLLOW), so that a directory once looked at is the one the walk goes on from, whatever
// is put in its name's place meanwhile, and a symbolic link on the way is followed only when
// the walk's rule trusts its owner. The kernel follows any link; another user could swap a
// directory on the way for a link into a directory only root may read or write.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "core/locations.h"
#include "platform/linux/fd_guard.h"

namespace quorvane {

/// How many symbolic links one path may pass through in all, as the kernel's own limit: one
/// more is 51 (ELOOP).
inline constexpr int kMaxLinks = 40;

/// Whose symbolic links a walk follows on the way to its last component.
enum class LinkTrust {
  kUserOrRoot,       ///< the running user's or root's: the way to a file the run writes
  kUserRootOrOwner,  ///< those, or the owner of the directory that holds the link (the
                     ///< kernel's rule in a sticky directory): the way to a file the run reads
};

/// The directory that holds a path's last component, and that component.
struct WalkedPath {
  FdGuard directory;  ///< an O_PATH descriptor of the directory
  std::string name;   ///< the last component; "." when the path ends in a separator
};

/// Walks to the directory of `path`'s last component from `from` (a directory descriptor;
/// an absolute path starts at "/"), through each directory component in turn, following a
/// symbolic link only when `trust` trusts it (its target walked from the link's directory by
/// the same rule). A link not trusted is access denied (75); a component that does not exist
/// is 76, one that is no directory 76; more than `links_left` links in all is 51 (ELOOP).
WalkedPath walk_to_parent(int from, std::string_view path, LinkTrust trust, Location location,
                          int& links_left);

/// As walk_to_parent, from the current directory, with up to kMaxLinks links.
WalkedPath walk_to_parent(std::string_view path, LinkTrust trust, Location location);

/// The status of the directory open on `directory`.
struct stat directory_status(int directory, Location location);

/// True when a user other than `user` may write to the directory `dir`: its owner is someone
/// else, or its group or everyone may write it.
bool others_may_write(const struct stat& dir, uid_t user);

/// The target of the symbolic link open on `link` (an O_PATH descriptor of the link itself):
/// the target of the very link whose owner was looked at.
std::string link_target(int link, Location location);

}  // namespace quorvane
