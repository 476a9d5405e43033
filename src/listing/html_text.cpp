#include "listing/html_text.h"

#include <array>
#include <charconv>
#include <system_error>

namespace quorvane {

namespace {

// What each byte becomes in escaped text: 0 for itself, 1 to 5 for a reference
// (kReferences[n - 1]), 6 for its glyph (a byte that is not printable ASCII).
constexpr std::array<std::string_view, 5> kReferences = {"&amp;", "&lt;", "&gt;", "&quot;",
                                                         "&#39;"};
constexpr std::array<unsigned char, 256> kKinds = [] {
  std::array<unsigned char, 256> kinds{};
  for (int c = 0; c < 256; ++c) kinds[c] = c >= 32 && c < 127 ? 0 : 6;
  kinds['&'] = 1;
  kinds['<'] = 2;
  kinds['>'] = 3;
  kinds['"'] = 4;
  kinds['\''] = 5;
  return kinds;
}();

// Appends `text`, each byte whose kind is at most `plain` as it stands and each reference
// as its text; gives where it stopped: at the first byte of a greater kind, or the end.
std::size_t append_escaped(std::string& out, std::string_view text, unsigned char plain) {
  std::size_t at = 0;
  while (at < text.size()) {
    // A run of bytes that stand as they are goes in in one append.
    std::size_t end = at;
    unsigned char kind = 0;
    for (; end < text.size(); ++end) {
      kind = kKinds[static_cast<unsigned char>(text[end])];
      if (kind != 0 && (kind < 6 || kind > plain)) break;
    }
    out.append(text.data() + at, end - at);
    if (end == text.size() || kind > 5) return end;
    out += kReferences[kind - 1];
    at = end + 1;
  }
  return at;
}

}  // namespace

void append_html_text(std::string& out, std::string_view text) {
  append_escaped(out, text, 6);
}

void append_html_glyphs(std::string& out, std::string_view bytes, const Cp437Glyphs& glyphs) {
  while (!bytes.empty()) {
    const std::size_t stop = append_escaped(out, bytes, 0);
    if (stop == bytes.size()) return;
    const std::string_view glyph = glyphs.utf8(static_cast<unsigned char>(bytes[stop]));
    append_html_text(out, glyph.empty() ? std::string_view("?") : glyph);
    bytes.remove_prefix(stop + 1);
  }
}

std::string html_text(std::string_view text) {
  std::string out;
  append_html_text(out, text);
  return out;
}

std::string html_area_id(std::size_t index, std::string_view name) {
  std::string id = "area-" + std::to_string(index + 1);
  std::string tail;
  for (char c : name) {
    if (tail.size() == 40) break;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    bool safe = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (safe) {
      tail += c;
    } else if (!tail.empty() && tail.back() != '-') {
      tail += '-';
    }
  }
  while (!tail.empty() && tail.back() == '-') tail.pop_back();
  if (!tail.empty()) id += "-" + tail;
  return id;
}

void append_decimal(std::string& out, std::uint64_t number) {
  char digits[20];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void append_percent(std::string& out, std::uint64_t part, std::uint64_t whole) {
  if (whole == 0) {
    out += "0.0";
    return;
  }
  // Tenths of a percent, rounded half up, in integers wide enough for any count.
  using Wide = unsigned __int128;
  const Wide tenths = (Wide{part} * 2000 + whole) / (Wide{whole} * 2);
  const std::uint64_t t = static_cast<std::uint64_t>(tenths);
  append_decimal(out, t / 10);
  out += '.';
  out += static_cast<char>('0' + t % 10);
}

std::string percent_text(std::uint64_t part, std::uint64_t whole) {
  std::string out;
  append_percent(out, part, whole);
  return out;
}

std::string time_in_words(std::string_view rfc3339) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  auto number = [&](std::size_t at, std::size_t length) -> int {
    int value = -1;
    const char* begin = rfc3339.data() + at;
    auto [end, error] = std::from_chars(begin, begin + length, value);
    return error == std::errc{} && end == begin + length ? value : -1;
  };
  if (rfc3339.size() != 20 || rfc3339[4] != '-' || rfc3339[7] != '-' || rfc3339[10] != 'T' ||
      rfc3339[13] != ':' || rfc3339[16] != ':' || rfc3339[19] != 'Z') {
    return std::string(rfc3339);
  }
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || number(11, 2) < 0 ||
      number(14, 2) < 0) {
    return std::string(rfc3339);
  }
  return std::to_string(day) + " " + std::string(kMonths[month - 1]) + " " + std::to_string(year) +
         ", " + std::string(rfc3339.substr(11, 5)) + " UTC";
}

}  // namespace quorvane
