#include "listing/html_text.h"

#include <array>
#include <charconv>
#include <system_error>

namespace quorvane {

void append_html_text(std::string& out, std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t special = text.find_first_of("&<>\"'", at);
    if (special == std::string_view::npos) special = text.size();
    out.append(text.substr(at, special - at));
    if (special == text.size()) return;
    switch (text[special]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += "&#39;";
        break;
    }
    at = special + 1;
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

std::string percent_text(std::uint64_t part, std::uint64_t whole) {
  if (whole == 0) return "0.0";
  // Tenths of a percent, rounded half up, in integers wide enough for any count.
  using Wide = unsigned __int128;
  const Wide tenths = (Wide{part} * 2000 + whole) / (Wide{whole} * 2);
  const std::uint64_t t = static_cast<std::uint64_t>(tenths);
  return std::to_string(t / 10) + "." + std::to_string(t % 10);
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
