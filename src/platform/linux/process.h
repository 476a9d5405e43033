// The process on POSIX: its signal set-up, the stop key, and the filter programs it starts
// (the system's sort), found on PATH and run without a shell.
#pragma once

#include <string>

#include "core/locations.h"
#include "platform/platform.h"

namespace quorvane {

/// Ignores SIGXFSZ and SIGPIPE (a file size limit and a closed console become failed or
/// dropped writes, not kills) and notes the stop key's SIGINT instead of dying of it; a
/// SIGINT that the process was started with ignored stays ignored (no stop key then).
void install_process_signals();

/// True once SIGINT has arrived since install_process_signals().
bool stop_key_pressed();

/// The first executable regular file `name` in an absolute directory of PATH; empty when
/// there is none.
std::string find_on_path(const std::string& name);

/// Runs `program` with `input` as its standard input and `output` as its standard output,
/// in the C locale, and waits for it to end. A failed start is a failure at `location`.
SortOutcome run_filter(const std::string& program, int input, int output, Location location);

}  // namespace quorvane
