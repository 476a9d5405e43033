// The run from the command line to the end: the argument checked, the area's files opened,
// the report file opened and the banner written, the area scanned and reported, every file
// closed; and the failure trap, which turns any failure into the one failure line and its
// diagnostic on standard error.
#pragma once

#include <string_view>
#include <vector>

#include "core/failure.h"
#include "driver/command_line.h"
#include "driver/diagnostic.h"
#include "platform/platform.h"

namespace quorvane {

inline constexpr int kCompleteStatus = 0;
inline constexpr int kUsageStatus = 2;
inline constexpr int kStoppedStatus = 130;
inline constexpr const char* kReportName = "quorvane.txt";

/// Shows the two-line usage message on the console, then `problem` (a whole diagnostic, when
/// there is one) and the one-line usage on standard error.
void show_usage(Platform& platform, std::string_view problem = {});

/// The failure trap: shows the failure line on the console, then the failure in words on
/// standard error (naming the file it concerns for a run on `argument`, and what the run had
/// counted by then where the failure's words tell it); gives its code.
int trap(Platform& platform, const Failure& failure, std::string_view argument,
         const RunProgress& progress = {});

/// Hands the console's output to the device, a failure of standard output dropped: for the
/// end of a run whose status is already known.
void flush_console_quietly(Platform& platform);

/// Runs the program on `argument` and gives its exit status: 0 after a complete run, 2 after
/// the usage message, the failure code after a failure, 130 after the stop key. With
/// `node_lists`, the lists are opened before the report is emptied, the area is scanned and
/// the lists read before it too (a failure of either leaves the last report as it was), and
/// the lines of the systems found gain their names; the lists' warnings go to standard error
/// at the end of the run.
int run(Platform& platform, std::string_view argument,
        const std::vector<NodeListFile>& node_lists = {});

}  // namespace quorvane
