// The real operating system behind the Platform interface.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace quorvane {

/// Opens on the null device any of standard input, output and error that is not open, so
/// that no file the run opens takes their place; false when that cannot be done. Called
/// first, before anything else opens a file.
bool open_standard_streams();

/// Files, the console on standard output, the stop key (Ctrl+C) and the system's `sort`,
/// found on PATH and started without a shell. A file size limit becomes a failed write and a
/// closed console one written to as if it were there, rather than signals that kill the
/// process. On Windows the sort is run as
/// `COMSPEC /C sort < INPUT > OUTPUT`, and Ctrl+C and Ctrl+Break are both the stop key.
std::unique_ptr<Platform> make_system_platform();

/// Ends the process the way the stop key ends a program, so that the shell sees it.
[[noreturn]] void end_by_stop_key();

}  // namespace quorvane
