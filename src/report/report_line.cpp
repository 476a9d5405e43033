#include "report/report_line.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "report/system_key.h"
#include "text/format_template.h"

namespace quorvane {
namespace {

/// Whether `value` is a whole number of up to `width` (4 or 5) digits, which a digit field of
/// that width shows as its digits alone.
bool fits_digits(double value, std::size_t width) {
  return value >= 0 && value <= (width == 4 ? 9999 : 99999) && value == std::trunc(value);
}

/// A whole number of up to five digits in a digit field of `width` (4 or 5), right-aligned;
/// anything else goes by the digit field rule.
void append_count(std::string& out, double value, std::size_t width) {
  if (fits_digits(value, width)) {
    char digits[8];
    char* end = std::to_chars(digits, digits + sizeof digits, static_cast<int>(value)).ptr;
    std::size_t size = static_cast<std::size_t>(end - digits);
    out.append(width - size, ' ');
    out.append(digits, size);
    return;
  }
  fill_digit_field(out, value, width);
}

/// Puts the digits of `value` right-aligned into the `width` blanks at `field`, as
/// append_count() would lay it out; false, with the field left as it was, when it is no
/// whole number of up to `width` digits.
bool put_count(char* field, double value, std::size_t width) {
  if (!fits_digits(value, width)) return false;
  char* at = field + width;
  auto digits = static_cast<unsigned>(value);
  do {
    *--at = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  return true;
}

/// Copies the `n` bytes (at most a dozen) of `from` to `to`: a loop, since a call costs
/// more than copying so few bytes.
void put_bytes(char* to, std::string_view from) {
  for (std::size_t i = 0; i < from.size(); ++i) to[i] = from[i];
}

// The two layouts of a report line with their fields blank, for a line whose fields fit (a
// key of up to 12 bytes, a node of up to five digits, a count of up to four): the 39 bytes
// are copied at once and the fields written into them.
constexpr std::size_t kLineSize = 39;
constexpr char kNodeBlank[kLineSize + 1] = "           Node                   Posts";
constexpr char kFidoBlank[kLineSize + 1] = "Fido       Node                   Posts";
constexpr std::size_t kNetAt = 0, kNodeAt = 16, kKeyAt = 16, kPostsAt = 29;
static_assert(std::string_view(kNodeBlank).size() == kLineSize &&
              std::string_view(kFidoBlank).size() == kLineSize);

void append_node_line(std::string& out, std::string_view net, double node, std::int16_t posts) {
  char line[kLineSize];
  std::memcpy(line, kNodeBlank, kLineSize);
  if (put_count(line + kNodeAt, node, 5) && put_count(line + kPostsAt, posts, 4)) {
    put_bytes(line + kNetAt, net);
    out.append(line, kLineSize);
    return;
  }
  out += net;
  out.append(10 - net.size(), ' ');
  out += " Node ";
  append_count(out, node, 5);
  out += "        ";
  append_count(out, posts, 4);
  out += " Posts";
}

}  // namespace

void append_report_line(std::string& out, std::string_view key, std::int16_t posts) {
  if (is_fido_address(key)) {
    char line[kLineSize];
    std::memcpy(line, kFidoBlank, kLineSize);
    if (key.size() <= 12 && put_count(line + kPostsAt, posts, 4)) {
      put_bytes(line + kKeyAt, key);
      out.append(line, kLineSize);
      return;
    }
    out += "Fido       Node ";
    fill_text_field(out, key, 12);
    out += ' ';
    append_count(out, posts, 4);
    out += " Posts";
    return;
  }
  NumberedKey numbered = numbered_key(key);
  append_node_line(out, network_name(numbered.network), numbered.node, posts);
}

void append_wide_report_line(std::string& out, std::string_view key, std::uint64_t posts) {
  if (posts <= static_cast<std::uint64_t>(INT16_MAX)) {
    return append_report_line(out, key, static_cast<std::int16_t>(posts));
  }
  // Both templates end in the count's field and " Posts": the line of no posts, its count
  // field laid out as the overflow form of any number.
  constexpr std::string_view kNoPosts = "   0 Posts";
  append_report_line(out, key, 0);
  out.resize(out.size() - kNoPosts.size());
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, posts).ptr;
  out += '%';
  out.append(digits, end);
  out += "  Posts";
}

std::string node_field(double node) {
  std::string field;
  append_count(field, node, 5);
  std::size_t first = field.find_first_not_of(' ');
  std::size_t last = field.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : field.substr(first, last + 1 - first);
}

std::string report_line(std::string_view key, std::int16_t posts) {
  std::string line;
  append_report_line(line, key, posts);
  return line;
}

}  // namespace quorvane
