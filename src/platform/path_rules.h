// How this system writes file paths: where a path's directory part ends and its last
// component begins ("/" on POSIX; "\\", "/" and a drive's ":" on Windows).
#pragma once

#include <string_view>

namespace quorvane {

/// A path cut after its last separator.
struct PathParts {
  std::string_view directory;  // up to and with the last separator; empty when there is none
  std::string_view name;       // the last component
};

/// Cuts `path` by this system's rules; the parts are views into `path`.
PathParts split_path(std::string_view path);

}  // namespace quorvane
