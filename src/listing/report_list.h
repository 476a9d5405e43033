// The report format of a list: the bytes that the report file holds after a complete
// classic run of the area, made in memory.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "listing/row_choice.h"
#include "scan/area_count.h"

namespace quorvane {

/// The banner, then one report line per system of `count` in the classic order, each line
/// ending CR LF. As in the classic tally, gateway and network posts of equal keys make one
/// system. Within the classic run's limits these are its report file's bytes; a count beyond
/// them is laid out as wide as it needs (append_wide_report_line()). `suffix`, when given,
/// gives for a system's key what its line gains after its text; the order is that of the
/// lines without it. `order` kPosts puts the lines of most posts first, equal counts in that
/// order.
std::string report_list(const AreaCount& count,
                        const std::function<std::string(std::string_view key)>& suffix = {},
                        RowOrder order = RowOrder::kClassic);

}  // namespace quorvane
