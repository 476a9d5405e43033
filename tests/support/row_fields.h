// The fields of a list's row as the table formats lay them out, written apart from the writer
// (listing/table_formats.cpp) for the fuzzer that checks the TSV and CSV lists against it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "listing/list_columns.h"
#include "listing/listed_area.h"

namespace quorvane::testing {

/// The fields of `system`'s row in column order, each as text whose bytes that are not
/// printable ASCII are shown as glyphs; `area_text` is the area's name so shown already.
std::vector<std::string> row_fields(std::string_view area_text, const ListedSystem& system,
                                    const ListColumns& columns, const Cp437Glyphs& glyphs);

}  // namespace quorvane::testing
