// The rules by which a run opens files on POSIX: symbolic links, hard links, FIFOs and the
// leftovers of an earlier run.
#pragma once

#include <sys/types.h>

#include <string>

#include "core/locations.h"

namespace quorvane {

/// Opens `path` with `flags`, never through a symbolic link at its last component and never
/// blocking (a FIFO without a writer or reader would hang the run), and keeps it only when it
/// is a regular file with no further hard links: a hard link can be another name for any file
/// of the running user's, root's system files among them where the system lets anyone link
/// them. Whatever else stands there is access denied.
int open_unfollowed(const std::string& path, int flags, Location location);

/// Creates the work file `path` anew, for writing and for the running user only
/// (mode 0600, whatever the umask), in place of a leftover of an earlier run: one that is a
/// regular file with no further hard links, the running user's own and writable by them is
/// removed first. Anything else there, or something that stands there again at once, is
/// access denied.
int create_work_file(const std::string& path, Location location);

/// Which file a descriptor is open on.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity_of(int fd, Location location);

/// The target of the symbolic link `path` when the link belongs to the running user; access
/// denied otherwise.
std::string own_link_target(const std::string& path, Location location);

/// Opens the area file `path` read-only, following a symbolic link at its last component only
/// when it is the running user's own or root's (each link of a chain in turn), and without
/// waiting for a writer should it be a FIFO; a directory or a FIFO is refused as access denied
/// (a FIFO planted as an area file would otherwise hold the run, and the stop key with it,
/// until someone wrote to it). Once open, the descriptor blocks again, so that a device is
/// read as it delivers. Gives -errno when the file cannot be opened.
int open_existing(const std::string& path, Location location, int links_left = 40);

}  // namespace quorvane
