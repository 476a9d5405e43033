// The post scan: every header record of the area in file order, each post's origin key
// formed and counted in the system table.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "scan/tally.h"
#include "scan/text_budget.h"

namespace quorvane {

/// The number of records in a header file of `length` bytes: the whole records, plus one for
/// a final piece of 91 bytes or more. Failure 6 from 5,930,918 bytes on (more than 32,767).
int record_count(std::uint64_t length);

/// Reads every record of `header` and, for gateway posts, the first line of the text from
/// `text`, and counts each post's origin key in `tally`.
void scan_posts(File& header, File& text, TextBudget& store, Tally& tally);

}  // namespace quorvane
