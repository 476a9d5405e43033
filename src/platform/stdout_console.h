// The console on standard output. On a terminal the screen is cleared, items wrap at the
// terminal's width and every byte of a message is shown as its code page 437 glyph, so no
// byte a stranger posted reaches the terminal as an escape sequence. Elsewhere (a pipe, a
// file) the bytes pass unchanged with "\n" after each line.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace quorvane {

/// The console on file descriptor 1. A reader that went away (a closed pipe, a terminal hung
/// up) is written to as if it were there; any other write error ends all output and is a
/// failure at Location::kWriteStandardOutput, thrown once.
std::unique_ptr<Console> make_stdout_console();

}  // namespace quorvane
