// Fuzzes the template renderer with any template and any run of items, against a plain
// reading of the template's fields: every piece is the literal text before its field, the
// field filled (a text padded to its width, or whole when longer), and the literal text after
// it; an item that finds no field, or a field of the other kind, is refused (std::logic_error)
// and changes nothing. Every number item also checks the number text: its form, and that the
// number reading rule reads it back.
//
// Input: the template, then items, each ended by a NUL byte: "T" and the text of a text item,
// "N" and a number in C notation (strtod), or "B" and the 8 bytes of a double, lowest first.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "property.h"
#include "support/template_renderer.h"
#include "text/number_read.h"
#include "text/number_text.h"

namespace quorvane::fuzz {
namespace {

struct Field {
  std::size_t start, width;
  bool text;
};

/// The template's fields from left to right: "\", blanks, "\" is a text field; a run of "#"
/// a digit field; any other byte is literal.
std::vector<Field> fields_of(std::string_view format) {
  std::vector<Field> fields;
  std::size_t at = 0;
  while (at < format.size()) {
    std::size_t end = at + 1;
    if (format[at] == '#') {
      while (end < format.size() && format[end] == '#') ++end;
      fields.push_back({at, end - at, false});
      at = end;
      continue;
    }
    if (format[at] == '\\') {
      while (end < format.size() && format[end] == ' ') ++end;
      if (end < format.size() && format[end] == '\\') {
        fields.push_back({at, end + 1 - at, true});
        at = end + 1;
        continue;
      }
    }
    ++at;  // a literal byte
  }
  return fields;
}

/// The number text: a blank or "-", then digits with a point where one belongs and no 0
/// before it, or d[.ddd]E+ddd; at most 16 digits, no trailing 0 behind a point.
void check_number_text_form(double value, std::string_view text) {
  FUZZ_CHECK(text.size() >= 2 && text[0] == (value < 0 ? '-' : ' '));
  std::string_view body = text.substr(1);
  std::size_t e = body.find('E');
  std::string_view mantissa = body.substr(0, e);
  std::size_t point = mantissa.find('.');
  std::size_t digits = mantissa.size() - (point == std::string_view::npos ? 0 : 1);
  FUZZ_CHECK(mantissa.find_first_not_of("0123456789.") == std::string_view::npos);
  FUZZ_CHECK(point == mantissa.rfind('.') && point != mantissa.size() - 1);
  FUZZ_CHECK(digits >= 1 && digits <= 16);
  if (point != std::string_view::npos) FUZZ_CHECK(mantissa.back() != '0');
  if (e != std::string_view::npos) {
    std::string_view power = body.substr(e + 1);
    FUZZ_CHECK(point == std::string_view::npos || point == 1);
    FUZZ_CHECK(power.size() == 4 && (power[0] == '+' || power[0] == '-'));
    FUZZ_CHECK(power.find_first_not_of("0123456789", 1) == std::string_view::npos);
  } else if (value != 0) {
    FUZZ_CHECK(mantissa[0] != '0');
  }
}

void check_number_text(double value) {
  const std::string text = number_text(value);
  check_number_text_form(value, text);
  const double back = read_number(text);
  const double magnitude = std::fabs(value);
  if (magnitude < 1e15 && value == std::trunc(value)) FUZZ_CHECK(back == value);
  // 16 significant digits; below 1e-280 the rule's power limit reads the text as 0.
  if (magnitude > 1e-280 && magnitude < 1e307) {
    FUZZ_CHECK(std::fabs(back - value) <= magnitude * 1e-15);
  }
}

/// A filled digit field: right-aligned digits with "-" for a negative number, the number
/// rounded to a whole one; or, when that does not fit, "%", the number text and a blank.
void check_digit_fill(double value, std::size_t width, std::string_view fill) {
  const std::size_t sign = value < 0 ? 1 : 0;
  if (!fill.empty() && fill[0] == '%') {
    std::string text = number_text(value);
    FUZZ_CHECK(fill == "%" + (text[0] == ' ' ? text.substr(1) : text) + " ");
    // Only a number whose rounded digits, and its "-", need more room than the field has.
    FUZZ_CHECK(width == sign || std::fabs(value) + 0.5 + std::fabs(value) * 1e-15 >=
                                    std::pow(10.0, static_cast<double>(width - sign)));
    return;
  }
  FUZZ_CHECK(fill.size() == width);
  std::size_t first = fill.find_first_not_of(' ');
  FUZZ_CHECK(first != std::string_view::npos);
  std::string_view shown = fill.substr(first);
  FUZZ_CHECK((shown[0] == '-') == (sign == 1) && shown.size() > sign);
  FUZZ_CHECK(shown.find_first_not_of("0123456789", sign) == std::string_view::npos);
  FUZZ_CHECK(shown.size() == sign + 1 || shown[sign] != '0');
  const double rounded = std::strtod(std::string(shown).c_str(), nullptr);
  FUZZ_CHECK(std::fabs(rounded - value) <= 0.5 + std::fabs(value) * 1e-15);
}

struct Item {
  bool text;
  std::string_view bytes;
  double number = 0;
};

/// The items after the template; numbers that are not finite are left out.
std::vector<Item> items_of(std::string_view input) {
  std::vector<Item> items;
  while (!input.empty()) {
    std::size_t end = std::min(input.find('\0'), input.size());
    std::string_view item = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    if (item.empty()) continue;
    double number = 0;
    if (item[0] == 'T') {
      items.push_back({true, item.substr(1)});
      continue;
    } else if (item[0] == 'N') {
      number = std::strtod(std::string(item.substr(1)).c_str(), nullptr);
    } else if (item[0] == 'B' && item.size() == 9) {
      std::uint64_t bits = 0;
      for (int i = 8; i >= 1; --i) bits = bits << 8 | static_cast<unsigned char>(item[i]);
      std::memcpy(&number, &bits, sizeof number);
    } else {
      continue;
    }
    if (std::isfinite(number)) items.push_back({false, {}, number});
  }
  return items;
}

}  // namespace
}  // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane::fuzz;
  const std::string_view input = bytes(data, size);
  const std::string_view format = input.substr(0, std::min(input.find('\0'), input.size()));
  const std::vector<Field> fields = fields_of(format);
  quorvane::testing::TemplateRenderer renderer(format);
  std::size_t next = 0;  // the field that the next item fills
  for (const Item& item : items_of(input.substr(std::min(format.size() + 1, input.size())))) {
    if (!item.text) check_number_text(item.number);
    std::string piece;
    try {
      piece = item.text ? renderer.text_item(item.bytes) : renderer.number_item(item.number);
    } catch (const std::logic_error&) {
      FUZZ_CHECK(fields.empty() || fields[next].text != item.text);
      continue;
    }
    FUZZ_CHECK(!fields.empty() && fields[next].text == item.text);
    const Field& field = fields[next];
    const std::size_t from = next == 0 ? 0 : field.start;
    const std::size_t to = next + 1 < fields.size() ? fields[next + 1].start : format.size();
    const std::string_view before = format.substr(from, field.start - from);
    const std::string_view after =
        format.substr(field.start + field.width, to - field.start - field.width);
    FUZZ_CHECK(piece.size() >= before.size() + after.size());
    FUZZ_CHECK(piece.starts_with(before) && piece.ends_with(after));
    const std::string_view fill =
        std::string_view(piece).substr(before.size(), piece.size() - before.size() - after.size());
    if (item.text) {
      std::string expected(item.bytes);  // a longer text is shown whole
      if (expected.size() < field.width) expected.resize(field.width, ' ');
      FUZZ_CHECK(fill == expected);
    } else {
      check_digit_fill(item.number, field.width, fill);
    }
    next = (next + 1) % fields.size();
  }
  return 0;
}
