// The classic order of an area's systems: the byte order in which `LC_ALL=C sort` puts the
// classic report lines, each line as the sort sees it (ending in CR, which the line ends
// CR LF leave before the LF that ends it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scan/area_count.h"

namespace quorvane {

/// True when the line `a` comes before the line `b` in the sort's byte order: the bytes
/// compared unsigned, each line followed by its CR.
bool classic_line_before(std::string_view a, std::string_view b);

/// The report line of each of `systems`, without its line end, as append_wide_report_line()
/// lays it out.
std::vector<std::string> classic_lines(const std::vector<TalliedSystem>& systems);

/// The positions in `lines` in the sort's order; equal lines stay in the order they have.
std::vector<std::size_t> classic_order(const std::vector<std::string>& lines);

/// The positions in `systems` in the order of their report lines.
std::vector<std::size_t> classic_order(const std::vector<TalliedSystem>& systems);

}  // namespace quorvane
