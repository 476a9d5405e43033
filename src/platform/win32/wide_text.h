// Windows names between the program's own character set and UTF-16, and the failure of the
// call that failed last, for the Windows files of the platform.
#pragma once

#include <string>

#include "core/locations.h"

namespace quorvane {

/// A name of the program's own character set (the one its arguments came in) as UTF-16.
std::wstring wide(const std::string& text);

/// A UTF-16 name in the program's own character set, as wide() takes it.
std::string narrow(const std::wstring& text);

/// Throws the Failure of GetLastError()'s cause at `location`.
[[noreturn]] void fail_last_error(Location location);

}  // namespace quorvane
