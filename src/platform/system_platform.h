// The real operating system behind the Platform interface.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace quorvane {

/// Files, the console on standard output, the stop key (Ctrl+C) and the command interpreter
/// `shell` (started as `shell -c COMMAND`). Makes a file size limit and a closed console
/// failures rather than signals that kill the process. On Windows `shell` is not used: the
/// command interpreter is the one COMSPEC names, started as `COMSPEC /C COMMAND`, and Ctrl+C
/// and Ctrl+Break are both the stop key.
std::unique_ptr<Platform> make_system_platform(const std::string& shell = "/bin/sh");

/// Ends the process the way the stop key ends a program, so that the shell sees it.
[[noreturn]] void end_by_stop_key();

}  // namespace quorvane
