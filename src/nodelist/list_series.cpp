/*
 * Names are sorted into lists and archives, and files are dated and ranked by age. first_line_date
 * picks a day number and a year out of free text, series_day turns the two into a count of days or
 * falls back on the file's time, and newest_of_series ranks by that count before anything else. No
 * function keeps state, and the ranking takes each file's kind as given, without looking at its
 * name again.
 */
#include "nodelist/list_series.h"

#include <tuple>

#include "text/split.h"

namespace quorvane {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char folded(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where `word` first stands in `text`, ignoring ASCII letter case; npos when nowhere.
std::size_t find_folded(std::string_view text, std::string_view word) {
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (equal_folded(text.substr(at, word.size()), word)) return at;
  }
  return std::string_view::npos;
}

// Days from 1970-01-01 to the first of January of `year` (proleptic Gregorian calendar).
std::int64_t days_to_new_year(int year) {
  const std::int64_t y = year - 1;
  const auto leap_days = [](std::int64_t before) {
    return before / 4 - before / 100 + before / 400;
  };
  // For 2027, y is 2026: 57 * 365 = 20,805 days and 491 - 477 = 14 leap days make 20,819.
  return (y - 1969) * 365 + leap_days(y) - leap_days(1969);
}

std::int64_t floor_days(std::int64_t seconds) {
  const std::int64_t day = 86'400;
  // Rounds down where plain division would round towards zero: second -1 falls on day -1, not day
  // 0.
  return seconds >= 0 ? seconds / day : -((-seconds + day - 1) / day);
}

}  // namespace

std::optional<SeriesFileKind> series_file_kind(std::string_view base, std::string_view name) {
  // The length is tested first: it keeps the dot and the three characters after it within the
  // name.
  if (name.size() != base.size() + 4 || name[base.size()] != '.') return std::nullopt;
  if (!equal_folded(name.substr(0, base.size()), base)) return std::nullopt;
  const std::string_view ext = name.substr(base.size() + 1);
  if (!is_digit(ext[1]) || !is_digit(ext[2])) return std::nullopt;
  if (is_digit(ext[0])) return SeriesFileKind::kList;
  if (is_letter(ext[0])) return SeriesFileKind::kArchive;
  return std::nullopt;
}

std::string series_pattern(std::string_view base) {
  const std::string b(base);
  return b + ".nnn or " + b + ".Xnn (any letter case)";
}

ListDate first_line_date(std::string_view first_line) {
  ListDate date;
  const std::size_t day_at = find_folded(first_line, "day number");
  if (day_at == std::string_view::npos) return date;
  std::size_t at = day_at + 10;
  while (at < first_line.size() && first_line[at] == ' ') ++at;
  int day = 0;
  std::size_t digits = 0;
  // Takes up to four digits so that a longer number is refused below and not cut to three: 0010 is
  // no day.
  for (; at < first_line.size() && is_digit(first_line[at]) && digits < 4; ++at, ++digits) {
    day = day * 10 + (first_line[at] - '0');
  }
  if (digits == 0 || digits > 3 || day < 1 || day > 366) return date;
  date.day = day;
  // The year: the last run of exactly four digits before the day number.
  const std::string_view before = first_line.substr(0, day_at);
  for (std::size_t end = before.size(); end > 0;) {
    if (!is_digit(before[end - 1])) {
      --end;
      continue;
    }
    std::size_t start = end;
    while (start > 0 && is_digit(before[start - 1])) --start;
    if (end - start == 4) {
      int year = 0;
      for (std::size_t i = start; i < end; ++i) year = year * 10 + (before[i] - '0');
      date.year = year;
      break;
    }
    // A run of another length is passed over whole, so 12345 never yields 2345.
    end = start;
  }
  return date;
}

std::int64_t series_day(const SeriesFile& file) {
  const ListDate date = first_line_date(file.first_line);
  if (date.year && date.day) return days_to_new_year(*date.year) + *date.day - 1;
  return floor_days(file.modified);
}

std::size_t newest_of_series(std::span<const SeriesFile> files) {
  const auto key = [](const SeriesFile& f) {
    std::string name;
    for (char c : f.name) name += folded(c);
    // Tuples compare from the left, and true is above false, which puts a list over an archive.
    return std::make_tuple(series_day(f), f.kind == SeriesFileKind::kList, f.modified, name);
  };
  std::size_t best = 0;
  for (std::size_t i = 1; i < files.size(); ++i) {
    if (key(files[i]) > key(files[best])) best = i;
  }
  return best;
}

}  // namespace quorvane
