// How this platform writes file paths.
#pragma once

#include <string_view>

namespace quorvane {

/// The characters after which a path's last component begins ("/" on POSIX).
std::string_view path_separators();

}  // namespace quorvane
