// A data line of a nodelist or a pointlist: comma-separated fields without blanks, `_`
// standing for a blank: keyword, number, system name, location, sysop, phone, speed, then
// any number of flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "nodelist/list_entry.h"

namespace quorvane {

enum class Keyword { kNone, kZone, kRegion, kHost, kHub, kPvt, kHold, kDown, kPoint, kBoss };

/// The keyword of a line (letter case ignored); nullopt for a word that is none.
std::optional<Keyword> read_keyword(std::string_view word);

struct DataLine {
  Keyword keyword = Keyword::kNone;
  std::uint16_t number = 0;
  /// The fields after the number, from the system name on, as the list writes them; at
  /// least five (name, location, sysop, phone, speed).
  std::string_view rest;
};

/// The fields of a data line; nullopt for one of fewer than seven fields, an unknown
/// keyword or a number that is no number (read_address_number).
std::optional<DataLine> read_data_line(std::string_view line);

/// The entry of a data line: its fields with `_` as blanks, and the keyword's status word.
ListEntry entry_of(const DataLine& line);

}  // namespace quorvane
