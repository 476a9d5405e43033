// The post scan: every header record of the area in file order, each post's origin key
// formed and counted in the system table.
#pragma once

#include <cstdint>
#include <thread>

#include "platform/helper_thread.h"
#include "platform/platform.h"
#include "scan/tally.h"
#include "scan/text_budget.h"

namespace quorvane {

/// The number of records in a header file of `length` bytes: the whole records, plus one for
/// a final piece of 91 bytes or more. Failure 6 from 5,930,918 bytes on (more than 32,767).
int record_count(std::uint64_t length);

/// Where the scan's helper threads come from: the system by default; the tests give threads
/// wherever they run, on one processor too.
struct ScanHelpers {
  ThreadStarter start_thread = start_beside;
  /// Threads that read texts ahead: 0 for as many as the spare processors, up to 4.
  unsigned text_readers = 0;
};

/// Reads every record of `header` and, for gateway posts, the first line of the text from
/// `text`, and counts each post's origin key in `tally`.
void scan_posts(File& header, File& text, TextBudget& store, Tally& tally,
                const ScanHelpers& helpers = {});

}  // namespace quorvane
