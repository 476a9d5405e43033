/*
 * Answers each question about a format from one table, kFormats, made from the same macro list as
 * the ListFormat enum.
 */
#include "listing/list_format.h"

#include <array>

namespace quorvane {
namespace {

struct FormatRow {
  ListFormat format;
  std::string_view name;
  bool several_areas;
};

// Both expansions follow the macro's order, so the row at index i is that of enum value i.
// row_of() indexes by the value and relies on this.
constexpr std::array kFormats = {
#define QUORVANE_FORMAT_ROW(id, name, several) FormatRow{ListFormat::id, #name, several},
    QUORVANE_LIST_FORMATS(QUORVANE_FORMAT_ROW)
#undef QUORVANE_FORMAT_ROW
};

const FormatRow& row_of(ListFormat format) {
  return kFormats[static_cast<std::size_t>(format)];
}

}  // namespace

std::string_view list_format_name(ListFormat format) {
  return row_of(format).name;
}

std::optional<ListFormat> list_format_named(std::string_view name) {
  for (const FormatRow& row : kFormats) {
    if (row.name == name) return row.format;
  }
  return std::nullopt;
}

bool lists_several_areas(ListFormat format) {
  return row_of(format).several_areas;
}

std::string list_format_choices() {
  std::string choices;
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    // With five formats, i = 1 to 3 put a comma and i = 4 puts " or ": "report, tsv, csv, json or
    // html".
    if (i > 0) choices += i + 1 == kFormats.size() ? " or " : ", ";
    choices += kFormats[i].name;
  }
  return choices;
}

}  // namespace quorvane
