#include "nodelist/data_line.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "nodelist/fido_address.h"
#include "text/split.h"

namespace quorvane {
namespace {

struct KeywordWord {
  std::string_view word;
  Keyword keyword;
  std::string_view status;
};

constexpr KeywordWord kKeywords[] = {
    {"", Keyword::kNone, status::kListed},
    {"Zone", Keyword::kZone, "zone"},
    {"Region", Keyword::kRegion, "region"},
    {"Host", Keyword::kHost, "host"},
    {"Hub", Keyword::kHub, "hub"},
    {"Pvt", Keyword::kPvt, "pvt"},
    {"Hold", Keyword::kHold, "hold"},
    {"Down", Keyword::kDown, "down"},
    {"Point", Keyword::kPoint, status::kListed},
    {"Boss", Keyword::kBoss, status::kListed},
};

// The high bit of each byte of `word` that is a comma, exactly (no borrow marks another).
std::uint64_t commas_in(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  const std::uint64_t x = word ^ 0x2C2C2C2C2C2C2C2Cu;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// True when `text` holds at least `count` commas, eight bytes looked at a time: a nodelist
// has a hundred thousand lines, and the fields of few of them are wanted.
bool holds_commas(std::string_view text, int count) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= text.size() && count > 0; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      for (std::uint64_t marks = commas_in(word); marks != 0; marks &= marks - 1) --count;
    }
  }
  for (; i < text.size() && count > 0; ++i) count -= text[i] == ',';
  return count <= 0;
}

// The field before the next comma, `text` moved past it (the rest of the text without one).
std::string_view next_field(std::string_view& text) {
  std::size_t comma = text.find(',');
  std::string_view field = text.substr(0, comma);
  text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
  return field;
}

std::string with_blanks(std::string_view field) {
  std::string text(field);
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

}  // namespace

std::optional<Keyword> read_keyword(std::string_view word) {
  for (const KeywordWord& k : kKeywords) {
    if (equal_folded(word, k.word)) return k.keyword;
  }
  return std::nullopt;
}

std::optional<DataLine> read_data_line(std::string_view line) {
  std::size_t first = line.find(',');
  std::size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  std::string_view word = line.substr(0, first);
  std::optional<Keyword> keyword = word.empty() ? Keyword::kNone : read_keyword(word);
  std::optional<std::uint16_t> number =
      read_address_number(line.substr(first + 1, second - first - 1));
  std::string_view rest = line.substr(second + 1);
  if (!keyword || !number || !holds_commas(rest, 4)) return std::nullopt;
  DataLine data;
  data.keyword = *keyword;
  data.number = *number;
  data.rest = rest;
  return data;
}

ListEntry entry_of(const DataLine& line) {
  std::string_view rest = line.rest;
  std::string_view name = next_field(rest), location = next_field(rest);
  std::string_view sysop = next_field(rest), phone = next_field(rest);
  ListEntry entry{with_blanks(name), with_blanks(location), with_blanks(sysop), with_blanks(phone)};
  for (const KeywordWord& k : kKeywords) {
    if (k.keyword == line.keyword) entry.status = k.status;
  }
  return entry;
}

}  // namespace quorvane
