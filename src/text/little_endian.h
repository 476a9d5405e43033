// Reading the signed little-endian integers out of a record held as a text of bytes. Offsets
// count from 0, the first byte of the text.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane {

/// The signed 16-bit integer at offsets `offset` and `offset` + 1 of `s`, low byte first.
/// Failure 5 when `offset` is negative or `s` holds fewer than 2 bytes from it on.
std::int16_t read_le16(std::string_view s, int offset);

/// The signed 32-bit integer at offsets `offset` to `offset` + 3 of `s`, lowest byte first.
/// Failure 5 when `offset` is negative or `s` holds fewer than 4 bytes from it on.
std::int32_t read_le32(std::string_view s, int offset);

}  // namespace quorvane
