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

/// Removes a work file that an earlier run left under `path`, by the rules create_work_file
/// makes it by: a regular file with no further hard links, the running user's own and writable
/// by them, goes; anything else there is access denied; nothing there is no failure.
void remove_leftover(const std::string& path, Location location);

/// Which file a descriptor is open on.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity_of(int fd, Location location);

/// Opens the report file `name` in the directory `dir` (walked to by walk_to_parent with
/// LinkTrust::kUserOrRoot) for writing, creating it; as open_unfollowed, and refusing as well a
/// file of another user's in a directory that anyone but that user may write. A symbolic
/// link there is followed only when it is the running user's own and has no further hard
/// link: its target is walked to by the same rule and opened without following a link at
/// its last component. Whatever is refused is access denied.
int open_report_file(int dir, const std::string& name, Location location);

/// Opens the area file `name` in the directory `dir` (walked to by walk_to_parent with
/// LinkTrust::kUserRootOrOwner) read-only, following a symbolic link there only when it is the
/// running user's own or root's (each link of a chain in turn, `links_left` in all), and
/// without waiting for a writer should it be a FIFO. Access denied: a directory, a FIFO (a
/// FIFO planted as an area file would otherwise hold the run, and the stop key with it, until
/// someone wrote to it), a link not trusted, a file that belongs to neither the running user,
/// nor root, nor the directory's owner in a directory that others than its owner may write,
/// and a file with further hard links in a directory that a user other than the running one
/// may write. Once open, the descriptor blocks again, so that a device is read as it
/// delivers. Gives -errno when the file cannot be opened.
int open_area_file(int dir, const std::string& name, Location location, int& links_left);

}  // namespace quorvane
