// Numbers as text: the number text (a blank or "-", then the digits) that forms the origin
// key of a network post and the overflow form of a digit field, and the console form.
#pragma once

#include <string>

namespace quorvane {

/// " 123", "-2345", " 0"; whole numbers below 10^15 exactly, others with at most 16
/// significant digits (" .25", " 1.5E+016", " 5E-002").
std::string number_text(double value);

/// The number text followed by one blank, as a number is shown on the console (" 53 ").
std::string console_number(double value);

}  // namespace quorvane
