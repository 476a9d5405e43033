#include "text/number_read.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>

namespace quorvane {
namespace {

constexpr std::size_t kMostDigits = 18;
constexpr int kMostExponent = 324;
constexpr int kMostPower = 306;

/// A cursor over the text being read.
struct Reader {
  std::string_view text;
  std::size_t at = 0;

  bool done() const { return at >= text.size(); }
  char peek() const { return done() ? '\0' : text[at]; }
  char upper() const {
    char c = peek();
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  bool take(char c) {
    if (done() || text[at] != c) return false;
    ++at;
    return true;
  }
  bool take_sign() { return take('+') || take('-'); }
  bool is_digit() const { return peek() >= '0' && peek() <= '9'; }
};

/// The value of `c` as a digit of `base`, or -1.
int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  return v < base ? v : -1;
}

/// After "&": the base letter (H, O, Q, B; any other character means octal and stays), then
/// the digits, as a signed 16-bit pattern. No digit, or more than 16 bits, gives 0.
double read_based(Reader& r) {
  char letter = r.upper();
  int base = letter == 'H' ? 16 : letter == 'B' ? 2 : 8;
  if (letter == 'H' || letter == 'B' || letter == 'O' || letter == 'Q') ++r.at;
  long value = 0;
  bool any = false;
  for (; !r.done(); ++r.at) {
    int d = digit_value(r.peek(), base);
    if (d < 0) break;
    any = true;
    if (value <= 0xFFFF) value = value * base + d;  // once too big it stays too big
  }
  if (!any || value > 0xFFFF) return 0;
  return value >= 0x8000 ? value - 0x10000 : value;
}

/// Appends the run of decimal digits at the cursor to `digits`; gives how many there were.
std::size_t read_digits(Reader& r, std::string& digits) {
  std::size_t start = r.at;
  while (r.is_digit()) digits += r.text[r.at++];
  return r.at - start;
}

/// Sign, digits, optional "." and digits, optional E/D exponent with sign and digits.
double read_decimal(Reader& r) {
  bool negative = r.peek() == '-';
  r.take_sign();
  std::string digits;
  read_digits(r, digits);
  std::size_t fraction = r.take('.') ? read_digits(r, digits) : 0;
  int exponent = 0;
  char letter = r.upper();
  if (letter == 'E' || letter == 'D') {
    ++r.at;
    bool exponent_negative = r.peek() == '-';
    r.take_sign();
    std::string exponent_digits;
    if (read_digits(r, exponent_digits) == 0) return 0;
    for (char c : exponent_digits) {
      exponent = exponent * 10 + (c - '0');
      if (exponent > kMostExponent) return 0;
    }
    if (exponent_negative) exponent = -exponent;
  }
  if (digits.empty() || digits.size() > kMostDigits) return 0;
  int power = exponent - static_cast<int>(fraction);
  if (power < -kMostPower || power > kMostPower) return 0;
  // The digits and the power as one plain text, so that the library rounds the value
  // correctly once; from_chars reads it without regard to any locale.
  std::string normal = digits + "e" + std::to_string(power);
  double value = 0;
  auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  // 18 digits times 10^306 can go past the largest number: out of range like the rest.
  if (result.ec != std::errc() || std::isinf(value)) return 0;
  return negative ? -value : value;
}

}  // namespace

double read_number(std::string_view text) {
  Reader r{text};
  while (r.take(' ') || r.take('\t') || r.take('\n')) {
  }
  if (r.take('&')) return read_based(r);
  return read_decimal(r);
}

}  // namespace quorvane
