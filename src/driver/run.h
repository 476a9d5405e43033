// The classic run from its argument to its end: the argument checked, the area's files
// opened, the report file opened and the banner written, the area scanned and reported,
// every file closed; a failure ends it in the trap (trap.h).
#pragma once

#include <string_view>
#include <vector>

#include "core/failure.h"
#include "driver/command_line.h"
#include "driver/diagnostic.h"
#include "driver/history_option.h"
#include "driver/trap.h"
#include "platform/platform.h"

namespace quorvane {

inline constexpr const char* kReportName = "quorvane.txt";

/// Shows the two-line usage message on the console, then `problem` (a whole diagnostic, when
/// there is one) and the one-line usage on standard error.
void show_usage(Platform& platform, std::string_view problem = {});

/// A list run's usage message: `problem` (a whole diagnostic) and the one-line usage, on
/// standard error alone; standard output, where the list would go, gets nothing.
void show_list_usage(Platform& platform, std::string_view problem);

/// Runs the program on `argument` and gives its exit status: 0 after a complete run, 2 after
/// the usage message, the failure code after a failure, 130 after the stop key. With
/// `node_lists`, the lists are opened before the report is emptied, the area is scanned and
/// the lists read before it too (a failure of either leaves the last report as it was), and
/// the lines of the systems found gain their names; the lists' warnings go to standard error
/// at the end of the run.
/// With `history`, the history is opened before the area, and the run recorded once the
/// report is whole (run_history.h); the screen and the report do not change.
int run(Platform& platform, std::string_view argument,
        const std::vector<NodeListFile>& node_lists = {}, const HistoryOption& history = {});

}  // namespace quorvane
