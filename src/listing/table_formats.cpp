#include "listing/table_formats.h"

#include <string_view>
#include <vector>

#include "listing/glyph_text.h"

namespace quorvane {
namespace {

/// Appends one CSV field, quoted when it holds a quote, a comma or a line end.
void append_csv_field(std::string& out, std::string_view field) {
  if (field.find_first_of("\",\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_tsv_field(std::string& out, std::string_view field) {
  out += field;
}

/// The header and every row, fields laid out by `field` apart by `separator`, each line
/// ended by `line_end`.
template <typename Field, typename Names>
std::string table(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                  const ListColumns& columns, Names names, Field field, char separator,
                  std::string_view line_end) {
  std::string out;
  auto append_line = [&](const auto& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i != 0) out += separator;
      field(out, fields[i]);
    }
    out += line_end;
  };
  append_line(names);
  for (const ListedArea& area : areas) {
    const std::string area_text = glyph_text(area.area, glyphs);
    for (const ListedSystem& system : area.systems) {
      append_line(row_fields(area_text, system, columns, glyphs));
    }
  }
  return out;
}

}  // namespace

std::string tsv_list(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                     const ListColumns& columns) {
  return table(areas, glyphs, columns, column_names(columns), append_tsv_field, '\t', "\n");
}

std::string csv_list(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                     const ListColumns& columns) {
  return table(areas, glyphs, columns, column_names(columns), append_csv_field, ',', "\r\n");
}

}  // namespace quorvane
