// The system's side of a list run's output: a new file renamed over the one it replaces once
// whole, and standard output written unconverted.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quorvane {

/// The ReplacingFile of `path` (Platform::replace_file). On Linux the new file has no name
/// until it is whole and flushed (O_TMPFILE), so that even a kill leaves nothing behind;
/// elsewhere, and where the file system cannot, it is made by name, exclusively, as
/// ".NAME.quorvane-PID-N.tmp" beside `path`, with the signals that end a process by default
/// (but SIGKILL) held off until it is renamed or removed. On POSIX the new file keeps the
/// permission bits of the regular file it replaces. On Windows the rename is
/// MoveFileExW with MOVEFILE_REPLACE_EXISTING.
std::unique_ptr<ReplacingFile> make_replacing_file(const std::string& path, Location location);

/// Writes all of `bytes` to standard output (Platform::write_output); a reader that went
/// away is no failure.
void write_standard_output(std::string_view bytes, Location location);

}  // namespace quorvane
