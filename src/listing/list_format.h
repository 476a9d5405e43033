// The formats of a list run, one row each: the name its enum value has in the code, the name
// --format takes, and whether it lists several areas. A format's writer is made by
// make_NAME_writer(), in its own file listing/NAME_writer.cpp (list_writer.h): adding a format
// is that file and one row here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#define QUORVANE_LIST_FORMATS(X) \
  X(kReport, report, false)      \
  X(kTsv, tsv, true)             \
  X(kCsv, csv, true)             \
  X(kJson, json, true)           \
  X(kHtml, html, true)

namespace quorvane {

enum class ListFormat {
#define QUORVANE_FORMAT_ID(id, name, several) id,
  QUORVANE_LIST_FORMATS(QUORVANE_FORMAT_ID)
#undef QUORVANE_FORMAT_ID
};

/// The name --format takes for `format` ("tsv").
std::string_view list_format_name(ListFormat format);
/// The format that --format names `name`; nothing for a name of none.
std::optional<ListFormat> list_format_named(std::string_view name);
/// True when a list of `format` may hold several areas (the report holds one).
bool lists_several_areas(ListFormat format);
/// Every format's name, as a diagnostic offers them: "report, tsv, csv or json".
std::string list_format_choices();

}  // namespace quorvane
