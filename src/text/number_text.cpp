#include "text/number_text.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "text/decimal_digits.h"

namespace quorvane {
namespace {

/// "1.5E+016", "5E-002": first digit, the others (trailing zeros dropped) behind a point, a
/// signed three-digit power.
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
  if (std::optional<std::string> whole = whole_digits(value)) return sign + *whole;  // common
  // Whole numbers below 10^15 have at most 15 digits, so the 16 digits hold them exactly.
  Digits d = sixteen_digits(std::fabs(value));
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  bool exponent = d.exponent >= 16 || d.exponent < -1;  // 10^16 or more, or below 0.1
  return sign + (exponent ? exponent_form(d) : plain_form(d));
}

std::string console_number(double value) {
  return number_text(value) + " ";
}

}  // namespace quorvane
