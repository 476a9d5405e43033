// Laying out a line from a format template: text fields "\   \", digit fields "####", and
// literal text. Each item fills the next field and gives one piece of the line.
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

class TemplateRenderer {
 public:
  /// Starts at the template's first character. The template must outlive the renderer.
  explicit TemplateRenderer(std::string_view format);

  /// The literal text before the next field, that field filled with `text` (padded with
  /// blanks to its width; a longer text is shown whole and the piece grows), and the literal
  /// text after it.
  std::string text_item(std::string_view text);

  /// The same for a digit field: the number rounded half away from zero, right-aligned; a
  /// number that does not fit shows as "%" and its number text without the leading blank,
  /// then one blank.
  std::string number_item(double value);

 private:
  std::string_view format_;
  std::size_t position_ = 0;
};

}  // namespace quorvane
