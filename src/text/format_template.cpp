#include "text/format_template.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "text/decimal_digits.h"
#include "text/number_text.h"

namespace quorvane {
namespace {

/// Adds 1 to a text of decimal digits.
void increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

/// The digits of |value| rounded to a whole number, halves away from zero. The decision is
/// taken on the value's 16 significant digits, not on its binary fraction.
std::string rounded_digits(double value) {
  if (std::optional<std::string> whole = whole_digits(value)) return *whole;  // nothing to round
  auto [digits, exponent] = sixteen_digits(std::fabs(value));
  if (exponent < -1) return "0";
  if (exponent >= 15) return digits + std::string(exponent - 15, '0');
  std::size_t whole_count = static_cast<std::size_t>(exponent + 1);
  std::string whole = whole_count == 0 ? "0" : digits.substr(0, whole_count);
  if (digits[whole_count] >= '5') increment(whole);
  return whole;
}

}  // namespace

void fill_text_field(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

void fill_digit_field(std::string& out, double value, std::size_t width) {
  if (!std::isfinite(value)) throw std::logic_error("digit field: value is not finite");
  std::string shown(value < 0 ? "-" : "");
  shown += rounded_digits(value);
  if (shown.size() <= width) {
    out.append(width - shown.size(), ' ');
    out += shown;
    return;
  }
  std::string text = number_text(value);
  out += '%';
  out += std::string_view(text).substr(text[0] == ' ' ? 1 : 0);
  out += ' ';
}

}  // namespace quorvane
