// The writer of a table format (tsv, csv): its header line, then each area's rows, made by
// the format's own functions (table_formats.h).
#pragma once

#include <memory>
#include <string>

#include "listing/list_columns.h"
#include "listing/list_writer.h"

namespace quorvane {

using TableHeader = std::string (*)(const ListColumns& columns);
using TableRows = void (*)(std::string& out, const ListedArea& area, const Cp437Glyphs& glyphs,
                           const ListColumns& columns);

/// A writer whose list is `header`'s line, then `rows` of each area; with node lists, the
/// identity columns too.
std::unique_ptr<ListWriter> make_table_writer(const WriterContext& context, TableHeader header,
                                              TableRows rows);

}  // namespace quorvane
