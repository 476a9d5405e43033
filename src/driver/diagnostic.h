// The diagnostic on standard error that goes with every failure line, in the form a Unix
// user knows: "quorvane: AREA1.DAT: no such file (error 53 at 110)".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"
#include "platform/platform.h"

namespace quorvane {

/// The name every diagnostic starts with, as "quorvane: ".
inline constexpr std::string_view kProgramName = "quorvane";

/// The file or command that the operation at `location` concerns, for a run on `argument`: the
/// header file as the argument names it, the text file beside it, a work file, the report
/// file or the sort; for the locations of a list run's output file and of a node list,
/// `argument` is that file.
std::string concerned_name(Location location, std::string_view argument, const Platform& platform);

/// `line` with each control byte in it as "?": 0 to 31, 127 and the C1 controls 128 to 159.
/// With `utf8` (the user's locale reads text as UTF-8), each byte of a sequence that is not
/// well-formed UTF-8 and each C1 control written as a character (U+0080 to U+009F) is one
/// "?" instead, and every other character stays as it is. A diagnostic names what the caller
/// gave, and a name or option may hold any byte (one taken from a directory that others
/// write, say): masked, it cannot send the terminal an escape sequence (CSI is 0x9B, or
/// C2 9B in UTF-8) or start a line of its own that reads as another message.
std::string masked_controls(std::string_view line, bool utf8);

/// How far the run had come when it failed: what the words of some failures tell.
struct RunProgress {
  std::size_t systems = 0;  // the systems met so far
  std::size_t posts = 0;    // the posts counted so far
};

/// "quorvane: NAME: CAUSE (error CODE at LOCATION)", without a line end; NAME is the
/// failure's own file where it carries one, else the name its location concerns. Where the user can
/// act on more than the cause, the cause is followed by "; " and what helps: how many systems
/// and posts were read before the area proved to hold more systems than the report can list
/// (9, 14), the directory the report is written to when it cannot be (70 or 75 at 100).
std::string failure_diagnostic(const Failure& failure, std::string_view argument,
                               const Platform& platform, const RunProgress& progress = {});

/// Writes each of `warnings` to standard error as "quorvane: WARNING", masked.
void tell_warnings(Platform& platform, const std::vector<std::string>& warnings);

}  // namespace quorvane
