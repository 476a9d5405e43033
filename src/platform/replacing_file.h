// The system's side of a list run's output: a new file renamed over the one it replaces once
// whole, and standard output written unconverted.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quorvane {

/// The ReplacingFile of `path` (Platform::replace_file). On Linux a symbolic link at `path`
/// or on the way is followed when it is the user's or root's (another's is access denied),
/// and the file it leads to replaced in its own directory; the new file has no name until it
/// is whole and flushed (O_TMPFILE), so that even a kill leaves nothing behind; elsewhere,
/// and where the file system cannot, it is made by name at the commit, exclusively, as
/// ".NAME.quorvane-PID-N.tmp" beside the file replaced, its bytes held until then. While it
/// has a name the signals that would end the process (but SIGKILL) are held off on the
/// committing thread, and it is locked, so that a later run removes it only when its maker
/// is gone. On POSIX the new file has the permission bits of the regular file it replaces
/// (and, as root, its owner and group) before it has a name. On Windows the rename is
/// MoveFileExW with MOVEFILE_REPLACE_EXISTING.
std::unique_ptr<ReplacingFile> make_replacing_file(const std::string& path, Location location);

/// Writes all of `bytes` to standard output (Platform::write_output); a reader that went
/// away is no failure.
void write_standard_output(std::string_view bytes, Location location);

}  // namespace quorvane
