// A series of lists: the files a network sends one after another, named BASE.ddd for the list
// of day ddd (NODELIST.359) or BASE.Ldd for an archive of it (NODELIST.Z59, the letter naming
// the packer), of which a board reads the newest. The choice alone, from the files' names,
// their lists' first lines and their times: nothing here reads a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvane {

enum class SeriesFileKind { kList, kArchive };

/// What `name` is in the series `base`: BASE (in any ASCII letter case), a dot and three
/// digits, a list; a letter and two digits, an archive; nullopt for any other name.
std::optional<SeriesFileKind> series_file_kind(std::string_view base, std::string_view name);

/// The names a series of `base` is looked for by, for a failure's words:
/// "BASE.nnn or BASE.Xnn (any letter case)".
std::string series_pattern(std::string_view base);

/// The date a list tells on its first line (`;A FidoNet Nodelist for Friday, January 1, 2027
/// -- Day number 001 : 12345`): its day number, and the year, the last four-digit number
/// before it; either may be missing.
struct ListDate {
  std::optional<int> year{};
  std::optional<int> day{};
};
ListDate first_line_date(std::string_view first_line);

/// One file of a series.
struct SeriesFile {
  std::string name{};
  SeriesFileKind kind = SeriesFileKind::kList;
  std::string first_line{};   // of the list, or of the list in the archive; empty if unknown
  std::int64_t modified = 0;  // last written, in seconds since 1970-01-01Z
};

/// The day a file of a series is of, in days since 1970-01-01: the date of its first line
/// when that gives a year and a day number (day 1 of 2027 is 2027-01-01), else the day it was
/// last written.
std::int64_t series_day(const SeriesFile& file);

/// The index of the newest of `files` (not empty): of the latest day (series_day); of one
/// day, a list before an archive, then the one written last, then the greater name.
std::size_t newest_of_series(std::span<const SeriesFile> files);

}  // namespace quorvane
