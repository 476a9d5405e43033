// UTF-8 read back by the tests and the fuzzers, strictly (text/utf8.h): the code points of a
// text, or nothing when it is not valid UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace quorvane::testing {

inline std::optional<std::u32string> decode_utf8(std::string_view text) {
  std::u32string points;
  while (!text.empty()) {
    Utf8Char c = first_utf8_char(text);
    if (c.length == 0) return std::nullopt;
    points += c.code_point;
    text.remove_prefix(c.length);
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
