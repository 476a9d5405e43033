// UTF-8 as the Unicode standard defines it: one well-formed sequence read at a time, so
// that a text can be checked character by character (no overlong forms, no surrogates,
// nothing past U+10FFFF).
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvane {

/// One character read from the start of a text.
struct Utf8Char {
  char32_t code_point = 0;
  std::size_t length = 0;  // its bytes; 0 when the text does not start with a well-formed one
};

/// The character that `text` starts with; length 0 when its first bytes are no well-formed
/// UTF-8 sequence (or `text` is empty).
Utf8Char first_utf8_char(std::string_view text);

}  // namespace quorvane
