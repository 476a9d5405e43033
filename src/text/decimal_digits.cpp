/*
 * Gets decimal digits from std::to_chars: an integer conversion for whole values, scientific
 * notation taken apart for sixteen digits.
 */
#include "text/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace quorvane {

std::optional<std::string> whole_digits(double value) {
  // The negated test also turns away NaN, for which both comparisons are false.
  if (!(std::fabs(value) < 1e15 && value == std::trunc(value))) return std::nullopt;
  char digits[24];
  auto end =
      std::to_chars(digits, digits + sizeof digits, static_cast<long long>(std::fabs(value)));
  return std::string(digits, end.ptr);
}

Digits sixteen_digits(double magnitude) {
  char buffer[40];
  // "d.ddddddddddddddde+xx"; to_chars never looks at the locale.
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 15);
  std::string_view text(buffer, result.ptr - buffer);
  std::size_t e = text.find('e');
  Digits out;
  out.digits = std::string(1, text[0]) + std::string(text.substr(2, e - 2));
  // from_chars takes a minus but no plus, so "e+05" is read from its 0.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.end(), out.exponent);
  return out;
}

}  // namespace quorvane
