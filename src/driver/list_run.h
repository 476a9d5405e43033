// A list run: every area named read, up to a number of them at once, the list made in memory
// in the format asked for, and written only once it is whole, to standard output or in place
// of the output file. Nothing else is written: no report file, no work files, no console.
#pragma once

#include <vector>

#include "driver/command_line.h"
#include "driver/history_option.h"
#include "platform/platform.h"

namespace quorvane {

/// Runs `request` and gives its exit status: 0 once the whole list is written, the failure
/// code of the first area (in the order given) that failed, or of the output, with only its
/// diagnostic on standard error, 130 after the stop key. A run that does not complete leaves
/// standard output empty and the output file as it was. With `node_lists`, the lists are
/// opened before the areas are read and read after them, their warnings go to standard error,
/// and the list shows who each system is (report lines gain names; tsv and csv columns and
/// json fields name, location, sysop, status; json the array "lists").
/// With `history`, each system's rows show its history (list_history.h) and the run is
/// recorded once the lists are whole, before they are written or renamed (run_history.h).
int run_list(Platform& platform, const ListRequest& request,
             const std::vector<NodeListFile>& node_lists = {}, const HistoryOption& history = {});

}  // namespace quorvane
