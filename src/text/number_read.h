// Reading a number back from the start of a text, as the report reads an origin key.
#pragma once

#include <string_view>

namespace quorvane {

/// Reads the number at the start of `text` (after blanks, tabs and line feeds): a decimal
/// number with optional sign, fraction and D/E exponent, or a based integer (&H, &O, &Q, &B,
/// or & alone for octal). Never fails: a text that holds no number, or a number beyond the
/// rule's limits, gives 0.
double read_number(std::string_view text);

}  // namespace quorvane
