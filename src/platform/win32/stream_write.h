// Writing to a handle: the one loop that every byte written by the platform goes through, a
// file's, standard output's and standard error's, in pieces that WriteFile takes.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string_view>

#include "core/locations.h"

namespace quorvane {

/// The most bytes that one ReadFile or WriteFile call of the platform is handed.
inline constexpr DWORD kChunk = DWORD{1} << 30;

/// Writes all of `bytes` to `handle`. ERROR_SUCCESS when every byte was written, else the
/// error of the write that failed (ERROR_DISK_FULL for one that stored nothing); what was not
/// written is then dropped.
DWORD write_whole(HANDLE handle, std::string_view bytes);

/// Writes all of `bytes` to `handle` as write_whole does; a write that fails is a failure at
/// `location` (one that stored nothing: a full disk, 61).
void write_all(HANDLE handle, std::string_view bytes, Location location);

}  // namespace quorvane
