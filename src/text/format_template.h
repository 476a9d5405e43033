// The fields of the report's line templates filled: a text field "\   \" padded with blanks,
// a digit field "####" rounded and right-aligned, or in its overflow form.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

/// Appends a text field of `width` filled with `text`: left-aligned and padded with blanks,
/// or the whole text when it is longer than the field.
void fill_text_field(std::string& out, std::string_view text, std::size_t width);

/// Appends a digit field of `width` filled with `value` (finite): rounded half away from
/// zero, right-aligned, "-" before the digits of a negative number; a number that does not
/// fit shows as "%" and its number text without the leading blank, then one blank.
void fill_digit_field(std::string& out, double value, std::size_t width);

}  // namespace quorvane
