// Cutting a text at the first occurrence of a delimiter, found without regard to the case of
// the letters a to z. The results are cut from the text as it stands, unfolded.
#pragma once

#include <string_view>

namespace quorvane {

/// The part of `s` before the first occurrence of `d`; `s` itself when `d` does not occur.
/// An empty `d` occurs at the start of any non-empty `s`.
std::string_view before_first(std::string_view s, std::string_view d);

/// The part of `s` after the first occurrence of `d`; `s` itself when `d` does not occur.
std::string_view after_first(std::string_view s, std::string_view d);

/// The byte with a to z turned into A to Z; every other byte, 128 to 255 included, as it is.
constexpr char fold_letter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

/// True when `a` and `b` have the same length and the same bytes once letters are folded.
bool equal_folded(std::string_view a, std::string_view b);

}  // namespace quorvane
