// A list run's output named as one of the process's own descriptors (-o /dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N): written to that descriptor, as -o - writes to
// standard output, since replacing the name would replace the system's link under /dev.
// Nothing under /dev or /proc is ever a list's file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quorvane {

/// The descriptor that `path` names as an output: 1 for "/dev/stdout", 2 for "/dev/stderr",
/// N for "/dev/fd/N" and "/proc/self/fd/N"; nothing for any other path.
std::optional<int> named_output_descriptor(std::string_view path);

/// A ReplacingFile that keeps what is written and writes it whole to a descriptor of its own
/// of `fd` at the commit, so that a failure or a stop before it writes nothing there; a write
/// that fails is a failure at the location of the writes. A descriptor that is not open is
/// failure 53 at `location`.
std::unique_ptr<ReplacingFile> make_descriptor_output(int fd, Location location);

/// True when `path` lies under /dev or /proc, with the links of its directory part resolved:
/// a list run replaces, renames and removes nothing there. False when the directory part
/// cannot be resolved (a missing directory is told where the output is made).
bool in_system_tree(const std::string& path);

}  // namespace quorvane
