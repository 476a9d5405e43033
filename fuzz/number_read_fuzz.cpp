// Fuzzes the number reading rule with any text: it never fails and always gives a finite
// number; blanks in front change nothing, nor does a byte after the text that no number
// holds; a "-" in front negates; a based integer is a signed 16-bit value; and a plain
// whole number of up to 15 digits reads as exactly its value.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "property.h"
#include "text/number_read.h"

namespace quorvane::fuzz {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

/// The value of a text that is a sign, 1 to 15 digits and then nothing that continues a
/// number (no digit, ".", or exponent letter); false for any other text.
bool plain_whole_number(std::string_view text, long long& value) {
  std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  std::size_t end = at;
  while (end < text.size() && is_digit(text[end])) ++end;
  if (end == at || end - at > 15) return false;
  if (end < text.size() && std::string_view(".EeDd").find(text[end]) != std::string_view::npos) {
    return false;
  }
  std::from_chars(text.data() + at, text.data() + end, value);
  if (text[0] == '-') value = -value;
  return true;
}

}  // namespace
}  // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane;
  const std::string_view text = fuzz::bytes(data, size);
  const double value = read_number(text);
  FUZZ_CHECK(std::isfinite(value));
  FUZZ_CHECK(read_number(" \t\n" + std::string(text)) == value);
  FUZZ_CHECK(read_number(std::string(text) + "\x01") == value);

  const std::size_t start = text.find_first_not_of(" \t\n");
  const std::string_view number = start == std::string_view::npos ? "" : text.substr(start);
  if (number.empty() || std::string_view("+-&").find(number[0]) == std::string_view::npos) {
    FUZZ_CHECK(read_number("-" + std::string(number)) == -value);
  }
  if (!number.empty() && number[0] == '&') {
    FUZZ_CHECK(value == std::trunc(value) && value >= -32768 && value <= 32767);
  }
  long long whole = 0;
  if (fuzz::plain_whole_number(number, whole)) FUZZ_CHECK(value == static_cast<double>(whole));
  return 0;
}
