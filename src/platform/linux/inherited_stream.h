// A pipe that the process was given as a path ("--nodelist=<(zcat NODELIST.Z07)" names
// /dev/fd/63): read from the descriptor itself, which no path walk can reach.
#pragma once

#include <optional>
#include <string_view>

#include "core/locations.h"

namespace quorvane {

/// The descriptor number that `path` names as one of the process's own: 0 for "/dev/stdin",
/// N for "/dev/fd/N" and "/proc/self/fd/N"; nothing for any other path.
std::optional<int> named_descriptor(std::string_view path);

/// When `path` names one of the process's own descriptors and that is a pipe, a FIFO or a
/// socket, a new descriptor of it (close-on-exec; a failure at `location` when none can be
/// made); otherwise -1, and the path is opened as any other.
int open_inherited_stream(std::string_view path, Location location);

}  // namespace quorvane
