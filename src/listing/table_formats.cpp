#include "listing/table_formats.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "listing/glyph_text.h"
#include "listing/list_history.h"
#include "listing/system_address.h"

namespace quorvane {
namespace {

/// Appends one CSV field, quoted when it holds a quote, a comma or a line end.
void append_csv_field(std::string& out, std::string_view field) {
  // A field without these four characters goes out bare; blanks alone bring no quotes.
  if (field.find_first_of("\",\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    // An inner quote is written twice: a"b comes out as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

/// How the fields of one format are laid out: TSV fields stand as they are (no glyph text
/// holds a tab or a line end), CSV fields are quoted where they need it.
struct Tsv {
  static constexpr char kSeparator = '\t';
  static constexpr std::string_view kLineEnd = "\n";
  static constexpr bool kQuotes = false;
  static void field(std::string& out, std::string_view text) { out += text; }
};
struct Csv {
  static constexpr char kSeparator = ',';
  static constexpr std::string_view kLineEnd = "\r\n";
  static constexpr bool kQuotes = true;
  static void field(std::string& out, std::string_view text) { append_csv_field(out, text); }
};

// The names go out as they are, not through Format::field, so a column name must not hold a
// separator, a quote or a line end.
template <typename Format>
void append_header(std::string& out, const ListColumns& columns) {
  bool first = true;
  for (std::string_view name : column_names(columns)) {
    if (!first) out += Format::kSeparator;
    first = false;
    out += name;
  }
  out += Format::kLineEnd;
}

/// One row's fields after the area's, in column order; `scratch` holds a field's glyphs.
template <typename Format>
void append_row_rest(std::string& out, const ListedSystem& system, const ListColumns& columns,
                     const Cp437Glyphs& glyphs, std::string& scratch) {
  constexpr char s = Format::kSeparator;
  auto glyph_field = [&](std::string_view bytes) {
    out += s;
    scratch.clear();
    append_glyphs(scratch, bytes, glyphs);
    Format::field(out, scratch);
  };
  out += s;
  out += network_name(system.network);
  glyph_field(system.node);
  char digits[24];
  out += s;
  out.append(digits, std::to_chars(digits, digits + sizeof digits, system.posts).ptr);
  out += s;
  out += via_name(system.via_gateway);
  out += s;
  append_system_address(out, system);  // ASCII, no separator: nothing to quote
  if (columns.identity) {
    const SystemIdentity none;
    const SystemIdentity& identity = system.identity ? *system.identity : none;
    for (const std::string* field :
         {&identity.name, &identity.location, &identity.sysop, &identity.status}) {
      glyph_field(*field);
    }
  }
  if (columns.history) {
    const SystemSince none;
    const SystemSince& since = system.since ? *system.since : none;
    out += s;
    if (system.since) out += history_time(since.first_seen);
    out += s;
    if (system.since) out += history_time(since.last_seen);
    out += s;
    if (since.previous) {
      out.append(digits, std::to_chars(digits, digits + sizeof digits, *since.previous).ptr);
    }
    out += s;
    if (system.since) out += change_name(since.change);
  }
  out += Format::kLineEnd;
}

// The longest node a row is laid out for in one piece (append_row_at_once()).
constexpr std::size_t kNodeAtOnce = 64;

// True when `text` is its own glyphs (printable ASCII) and needs no quotes in `Format`.
template <typename Format>
bool plain_field(std::string_view text) {
  for (char c : text) {
    if (c < 32 || c > 126) return false;
    if (Format::kQuotes && (c == '"' || c == ',')) return false;
  }
  return true;
}

char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The row of `system` after `area_field` laid out in a buffer of its own and appended in one
// piece, for a row without identity or history columns whose node needs neither glyphs nor
// quotes, of up to kNodeAtOnce bytes: the most rows, which are otherwise a dozen appends each
// (bench/README.md, "Table rows laid out at once"). False, nothing appended, for any other row.
template <typename Format>
bool append_row_at_once(std::string& out, std::string_view area_field, const ListedSystem& system) {
  constexpr char s = Format::kSeparator;
  if (system.node.size() > kNodeAtOnce || !plain_field<Format>(system.node)) return false;
  const std::string_view network = network_name(system.network), via = via_name(system.via_gateway);
  const std::size_t most = area_field.size() + network.size() + system.node.size() + 24 +
                           via.size() + system_address_room(system) + 5 + Format::kLineEnd.size();
  char row[512];
  if (most > sizeof row) return false;
  char* at = put(row, area_field);
  *at++ = s;
  at = put(at, network);
  *at++ = s;
  at = put(at, system.node);
  *at++ = s;
  at = std::to_chars(at, at + 24, system.posts).ptr;
  *at++ = s;
  at = put(at, via);
  *at++ = s;
  at = put_system_address(at, system);  // ASCII, no separator: nothing to quote
  at = put(at, Format::kLineEnd);
  out.append(row, static_cast<std::size_t>(at - row));
  return true;
}

template <typename Format>
void append_rows(std::string& out, const ListedArea& area, const Cp437Glyphs& glyphs,
                 const ListColumns& columns) {
  std::string area_field, scratch;
  Format::field(area_field, given_name_text(area.area, glyphs));
  out.reserve(out.size() + area.systems.size() * (area_field.size() + 40));
  const bool plain_columns = !columns.identity && !columns.history;
  for (const ListedSystem& system : area.systems) {
    if (plain_columns && append_row_at_once<Format>(out, area_field, system)) continue;
    out += area_field;
    append_row_rest<Format>(out, system, columns, glyphs, scratch);
  }
}

template <typename Format>
std::string table(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                  const ListColumns& columns) {
  std::string out;
  append_header<Format>(out, columns);
  for (const ListedArea& area : areas) append_rows<Format>(out, area, glyphs, columns);
  return out;
}

}  // namespace

std::string tsv_header(const ListColumns& columns) {
  std::string out;
  append_header<Tsv>(out, columns);
  return out;
}

void append_tsv_rows(std::string& out, const ListedArea& area, const Cp437Glyphs& glyphs,
                     const ListColumns& columns) {
  append_rows<Tsv>(out, area, glyphs, columns);
}

std::string tsv_list(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                     const ListColumns& columns) {
  return table<Tsv>(areas, glyphs, columns);
}

std::string csv_header(const ListColumns& columns) {
  std::string out;
  append_header<Csv>(out, columns);
  return out;
}

void append_csv_rows(std::string& out, const ListedArea& area, const Cp437Glyphs& glyphs,
                     const ListColumns& columns) {
  append_rows<Csv>(out, area, glyphs, columns);
}

std::string csv_list(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                     const ListColumns& columns) {
  return table<Csv>(areas, glyphs, columns);
}

}  // namespace quorvane
