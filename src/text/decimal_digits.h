// The decimal digits of a number, as the number text and the digit fields both take them:
// whole numbers below 10^15 exactly, others rounded to 16 significant digits.
#pragma once

#include <optional>
#include <string>

namespace quorvane {

/// The digits of |value| when it is a whole number below 10^15 ("1048576", "0"); nothing
/// otherwise.
std::optional<std::string> whole_digits(double value);

/// A magnitude rounded to 16 significant digits (correctly rounded by the library).
struct Digits {
  std::string digits;  // all 16, trailing zeros kept
  int exponent = 0;    // the power of ten of the first digit
};

/// The 16 significant digits of the finite `magnitude`, 0 or more.
Digits sixteen_digits(double magnitude);

}  // namespace quorvane
