// The table formats of a list: TSV (a header line, then one line per system, fields apart by
// tabs, LF line ends) and CSV by RFC 4180 (the same columns, CR LF line ends, a field quoted
// when it holds a quote, a comma or a line end, its quotes doubled). Made whole in memory.
#pragma once

#include <span>
#include <string>

#include "console/cp437.h"
#include "listing/list_columns.h"
#include "listing/listed_area.h"

namespace quorvane {

/// The TSV header line, LF ended.
std::string tsv_header(const ListColumns& columns = {});

/// Appends the TSV lines of `area`'s systems: what tsv_list() gives for it after the header,
/// so that the areas' lines can be made apart (on several threads) and joined in order.
void append_tsv_rows(std::string& out, const ListedArea& area, const Cp437Glyphs& glyphs,
                     const ListColumns& columns = {});

/// The TSV list of `areas`, in the order given. No field holds a tab or a line end: each
/// byte that is not printable ASCII stands as its glyph.
std::string tsv_list(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                     const ListColumns& columns = {});

/// The CSV header line, CR LF ended.
std::string csv_header(const ListColumns& columns = {});

/// Appends the CSV lines of `area`'s systems, as append_tsv_rows() does for TSV.
void append_csv_rows(std::string& out, const ListedArea& area, const Cp437Glyphs& glyphs,
                     const ListColumns& columns = {});

/// The CSV list of `areas`, in the order given.
std::string csv_list(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                     const ListColumns& columns = {});

}  // namespace quorvane
