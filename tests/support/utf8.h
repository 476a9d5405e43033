// UTF-8 read back by the tests and the fuzzers, strictly: the code points of a text, or
// nothing when it is not valid UTF-8 (a stray or missing continuation byte, an overlong
// form, a surrogate, a code point beyond U+10FFFF).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::testing {

inline std::optional<std::u32string> decode_utf8(std::string_view text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80       ? 1
                         : lead >> 5 == 6  ? 2
                         : lead >> 4 == 14 ? 3
                         : lead >> 3 == 30 ? 4
                                           : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t point = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next >> 6 != 2) return std::nullopt;
      point = point << 6 | (next & 0x3f);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kLeast[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) {
      return std::nullopt;
    }
    points += point;
    i += length;
  }
  return points;
}

/// True when `points` holds a control character: C0 (tab and line ends too), DEL or C1.
inline bool has_control_character(std::u32string_view points) {
  for (char32_t p : points) {
    if (p < 0x20 || (p >= 0x7f && p < 0xa0)) return true;
  }
  return false;
}

}  // namespace quorvane::testing
