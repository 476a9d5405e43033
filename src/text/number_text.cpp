#include "text/number_text.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace quorvane {
namespace {

/// The magnitude of `value` rounded to 16 significant digits (correctly rounded by the
/// library), trailing zeros dropped, and the power of ten of its first digit.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits sixteen_digits(double magnitude) {
  char buffer[40];
  // "d.ddddddddddddddde+xx"; to_chars never looks at the locale.
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 15);
  std::string_view text(buffer, result.ptr - buffer);
  std::size_t e = text.find('e');
  Digits out;
  out.digits = std::string(1, text[0]) + std::string(text.substr(2, e - 2));
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.end(), out.exponent);
  return out;
}

/// "1.5E+016", "5E-002": first digit, the others behind a point, a signed three-digit power.
std::string exponent_form(const Digits& d) {
  std::string out(1, d.digits[0]);
  if (d.digits.size() > 1) out.append(".").append(d.digits, 1);
  std::string power = std::to_string(std::abs(d.exponent));
  out += d.exponent < 0 ? "E-" : "E+";
  out += std::string(power.size() < 3 ? 3 - power.size() : 0, '0') + power;
  return out;
}

/// "1048576", "1.5", ".25": the digits with a point where one belongs, no 0 before it. The
/// exponent is -1 to 15 here.
std::string plain_form(const Digits& d) {
  if (d.exponent < 0) return std::string(".").append(d.digits);
  std::size_t whole = static_cast<std::size_t>(d.exponent) + 1;
  if (d.digits.size() <= whole) return d.digits + std::string(whole - d.digits.size(), '0');
  return d.digits.substr(0, whole) + "." + d.digits.substr(whole);
}

}  // namespace

std::string number_text(double value) {
  if (!std::isfinite(value)) throw std::logic_error("number_text: value is not finite");
  std::string sign = value < 0 ? "-" : " ";  // -0.0 is not below 0: a blank
  if (value == 0) return sign + "0";
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {  // the common case: whole
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(std::fabs(value)));
    return sign.append(digits, end.ptr);
  }
  // Whole numbers below 10^15 have at most 15 digits, so the 16 digits hold them exactly.
  Digits d = sixteen_digits(std::fabs(value));
  bool exponent = d.exponent >= 16 || d.exponent < -1;  // 10^16 or more, or below 0.1
  return sign + (exponent ? exponent_form(d) : plain_form(d));
}

std::string console_number(double value) {
  return number_text(value) + " ";
}

}  // namespace quorvane
