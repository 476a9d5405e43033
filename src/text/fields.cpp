#include "text/fields.h"

#include "core/failure.h"

namespace quorvane {
namespace {

// The `width` bytes from position p, combined lowest byte first into an unsigned pattern.
std::uint32_t field_bits(std::string_view s, int p, int width, Site site) {
  if (p < 1 || s.size() < static_cast<std::size_t>(p) - 1 + width) fail(code::kIllegalCall, site);
  std::uint32_t bits = 0;
  for (int i = width - 1; i >= 0; --i) {
    bits = (bits << 8) | static_cast<unsigned char>(s[p - 1 + i]);
  }
  return bits;
}

}  // namespace

std::int16_t fnint(std::string_view s, int p) {
  return static_cast<std::int16_t>(field_bits(s, p, 2, Site::kDecodeInt));
}

std::int32_t fnlong(std::string_view s, int p) {
  return static_cast<std::int32_t>(field_bits(s, p, 4, Site::kDecodeLong));
}

}  // namespace quorvane
