// Writing to a descriptor: the one loop that every write of the platform goes through, a
// file's, standard output's and standard error's. A descriptor the program did not open
// (standard output and error) the parent may have left non-blocking: a pipe or terminal that
// is full for the moment is waited for, not taken for one that went away.
#pragma once

#include <string_view>

#include "core/locations.h"

namespace quorvane {

/// Writes all of `bytes` to `fd`, going on after an interruption and waiting while a
/// non-blocking `fd` takes nothing more. False when `fd` fails for good (a reader that
/// went away, a full disk, a closed descriptor), with errno set to the cause (ENOSPC for a
/// write that stored nothing); what was not written is then dropped.
bool write_whole(int fd, std::string_view bytes);

/// Writes all of `bytes` to `fd` as write_whole does; a write that fails is a failure at
/// `location` (one that stored nothing: a full disk, 61).
void write_all(int fd, std::string_view bytes, Location location);

/// Writes `line` to standard error at once; what cannot be written is dropped (nowhere to
/// tell it: the run ends as it would have).
void tell_standard_error(std::string_view line);

}  // namespace quorvane
