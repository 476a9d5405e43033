// Operating-system errors turned into failure codes, in one place.
#pragma once

#include <string>

#include "core/failure.h"

namespace quorvane {

/// The failure code for an operating-system error number, by its cause.
int failure_code_for_errno(int error);

/// Throws the Failure for `error` at `location`: an errno value on POSIX, a GetLastError() value
/// on Windows (windows_error.h). For a missing file on POSIX, `path` tells a missing
/// directory of the path (76) from a missing file in an existing directory (53).
[[noreturn]] void fail_os(int error, Location location, const std::string& path = {});

}  // namespace quorvane
