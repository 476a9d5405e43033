// The run from the command line to the end: the argument checked, the report file opened
// and the banner written, the area scanned and reported, every file closed; and the failure
// trap, which turns any failure into the one failure line.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace quorvane {

inline constexpr int kCompleteStatus = 0;
inline constexpr int kUsageStatus = 2;
inline constexpr int kStoppedStatus = 130;
inline constexpr const char* kReportName = "quorvane.txt";

/// Runs the program on `argument` and gives its exit status: 0 after a complete run, 2 after
/// the usage message, the failure code after a failure, 130 after the stop key.
int run(Platform& platform, std::string_view argument);

}  // namespace quorvane
