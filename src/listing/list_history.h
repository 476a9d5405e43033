// What a list shows of an area's history: each row's system looked up by its identity, and
// the rows of the systems gone since the area's previous run, which follow the area's others.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "history/area_since.h"
#include "listing/listed_area.h"
#include "listing/listed_system.h"

namespace quorvane {

/// The identity the history knows a row's system by: its address (system_address()), or its
/// node (the key as it stands) where it has none.
std::string history_identity(const ListedSystem& row);

/// The rows of the systems `since` holds as gone, in the classic order, each with 0 posts.
std::vector<ListedSystem> gone_rows(const AreaSince& since);

/// `seconds` as RFC 3339 UTC text, as rfc3339_utc() writes it, kept for the next rows: an
/// area's rows hold few times (its runs), so each is made once a thread rather than per row.
/// Valid until the thread's next call but three.
const std::string& history_time(std::int64_t seconds);

/// Gives each of `rows` what `since` holds of its system (its `since`), where it holds any.
void mark_since(std::span<ListedSystem> rows, const AreaSince& since);

/// `area` with its history: each row's `since`, the gone rows after the others, and the
/// area's previous run.
void add_history(ListedArea& area, const AreaSince& since);

}  // namespace quorvane
