#include "nodelist/data_line.h"

#include <algorithm>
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

// The field before the next comma, `line` moved past it; the rest of the line when it
// holds no comma.
std::string_view next_field(std::string_view& line) {
  std::size_t comma = line.find(',');
  std::string_view field = line.substr(0, comma);
  line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 1);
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
  if (std::count(line.begin(), line.end(), ',') < 6) return std::nullopt;
  std::optional<Keyword> keyword = read_keyword(next_field(line));
  std::optional<std::uint16_t> number = read_address_number(next_field(line));
  if (!keyword || !number) return std::nullopt;
  DataLine data;
  data.keyword = *keyword;
  data.number = *number;
  data.name = next_field(line);
  data.location = next_field(line);
  data.sysop = next_field(line);
  data.phone = next_field(line);
  return data;
}

ListEntry entry_of(const DataLine& line) {
  ListEntry entry{with_blanks(line.name), with_blanks(line.location), with_blanks(line.sysop),
                  with_blanks(line.phone)};
  for (const KeywordWord& k : kKeywords) {
    if (k.keyword == line.keyword) entry.status = k.status;
  }
  return entry;
}

}  // namespace quorvane
