// Finding a file on POSIX by its name with ASCII letter case ignored, as an MS-DOS area's
// files are named in any case.
#pragma once

#include <string>

namespace quorvane {

/// The one entry of the directory open on `directory` (an O_PATH descriptor will do) whose
/// name equals `name` ignoring ASCII letter case; empty when there is none or more than one.
std::string case_insensitive_match(int directory, const std::string& name);

}  // namespace quorvane
