#include "text/little_endian.h"

#include "core/failure.h"

namespace quorvane {
namespace {

// The `width` bytes from `offset` on, combined lowest byte first into an unsigned pattern.
std::uint32_t field_bits(std::string_view s, int offset, int width, Location location) {
  if (offset < 0 || s.size() < static_cast<std::size_t>(offset) + width) {
    fail(code::kOutOfDomain, location);
  }
  std::uint32_t bits = 0;
  for (int i = width - 1; i >= 0; --i) {
    bits = (bits << 8) | static_cast<unsigned char>(s[offset + i]);
  }
  return bits;
}

}  // namespace

std::int16_t read_le16(std::string_view s, int offset) {
  return static_cast<std::int16_t>(field_bits(s, offset, 2, Location::kReadInt16Field));
}

std::int32_t read_le32(std::string_view s, int offset) {
  return static_cast<std::int32_t>(field_bits(s, offset, 4, Location::kReadInt32Field));
}

}  // namespace quorvane
