// Laying out a line from a format template, item by item: text fields "\   \", digit fields
// "####", and literal text. Each item fills the next field and gives one piece of the line.
// The oracle of the report lines, which the tool lays out directly (report/report_line.h).
#pragma once

#include <string>
#include <string_view>

namespace quorvane::testing {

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

}  // namespace quorvane::testing
