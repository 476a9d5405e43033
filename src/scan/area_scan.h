// One area read for a list run: the classic run's scan and keys, none of its capacity
// limits, and gateway posts counted apart from network posts.
#pragma once

#include <string>

#include "platform/platform.h"
#include "scan/area_count.h"
#include "scan/post_scan.h"

namespace quorvane {

/// Reads every post of the area whose header file is `header` and text file `text`, and
/// gives its systems, named `area`. Failures are those of the classic scan, less the limits'
/// (6 for the record count or a count, 9, 14): a record's fields still fail with 5 and 6.
AreaCount count_area(File& header, File& text, std::string area, const ScanHelpers& helpers = {});

}  // namespace quorvane
