#include "text/format_template.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "text/decimal_digits.h"
#include "text/number_text.h"

namespace quorvane {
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

}  // namespace quorvane
