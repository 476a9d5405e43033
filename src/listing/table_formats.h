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

/// The TSV list of `areas`, in the order given. No field holds a tab or a line end: each
/// byte that is not printable ASCII stands as its glyph.
std::string tsv_list(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                     const ListColumns& columns = {});

/// The CSV list of `areas`, in the order given.
std::string csv_list(std::span<const ListedArea> areas, const Cp437Glyphs& glyphs,
                     const ListColumns& columns = {});

}  // namespace quorvane
