#include "support/template_renderer.h"

#include <optional>
#include <stdexcept>

#include "text/format_template.h"

namespace quorvane::testing {
namespace {

struct Field {
  std::size_t start;
  std::size_t width;
  bool text;  // a text field "\  \"; otherwise a digit field "###"
  std::size_t end() const { return start + width; }
};

/// A text field starting at `at`: backslash, blanks, backslash.
std::optional<Field> text_field_at(std::string_view format, std::size_t at) {
  if (format[at] != '\\') return std::nullopt;
  std::size_t close = format.find_first_not_of(' ', at + 1);
  if (close == std::string_view::npos || format[close] != '\\') return std::nullopt;
  return Field{at, close - at + 1, true};
}

/// The first field at or after `from`, if there is one.
std::optional<Field> next_field(std::string_view format, std::size_t from) {
  for (std::size_t at = from; at < format.size(); ++at) {
    if (format[at] == '#') {
      std::size_t end = format.find_first_not_of('#', at);
      return Field{at, (end == std::string_view::npos ? format.size() : end) - at, false};
    }
    if (auto field = text_field_at(format, at)) return field;
  }
  return std::nullopt;
}

/// One piece: the literal text from `position` to the next field, that field filled by
/// `fill` (which appends it), and the literal text up to the field after it. `position` moves to
/// that field, or back to the start at the template's end. The field must be of the item's kind.
template <typename Fill>
std::string render_piece(std::string_view format, std::size_t& position, bool text_item,
                         Fill fill) {
  std::optional<Field> field = next_field(format, position);
  if (!field) throw std::logic_error("format template has no field");
  if (field->text != text_item) throw std::logic_error("item does not match its field");
  std::optional<Field> after = next_field(format, field->end());
  std::size_t literal_end = after ? after->start : format.size();
  std::string piece(format.substr(position, field->start - position));
  fill(piece, field->width);
  piece += format.substr(field->end(), literal_end - field->end());
  position = after ? after->start : 0;
  return piece;
}

}  // namespace

TemplateRenderer::TemplateRenderer(std::string_view format) : format_(format) {}

std::string TemplateRenderer::text_item(std::string_view text) {
  return render_piece(format_, position_, true, [&](std::string& out, std::size_t width) {
    fill_text_field(out, text, width);
  });
}

std::string TemplateRenderer::number_item(double value) {
  return render_piece(format_, position_, false, [&](std::string& out, std::size_t width) {
    fill_digit_field(out, value, width);
  });
}

}  // namespace quorvane::testing
