// Reading the signed little-endian integers out of a header record held as a text of bytes.
// Positions count from 1.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane {

/// The signed 16-bit integer at positions p and p + 1 of `s`, low byte first.
/// Failure 5 when p is below 1 or `s` holds fewer than 2 bytes from p on.
std::int16_t fnint(std::string_view s, int p);

/// The signed 32-bit integer at positions p to p + 3 of `s`, lowest byte first.
/// Failure 5 when p is below 1 or `s` holds fewer than 4 bytes from p on.
std::int32_t fnlong(std::string_view s, int p);

}  // namespace quorvane
