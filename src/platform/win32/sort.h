// The sort on Windows: the SORT command of the command interpreter that COMSPEC names.
#pragma once

#include "platform/platform.h"

namespace quorvane {

/// Runs `COMSPEC /C sort < INPUT > OUTPUT` (Platform::sort), with the command interpreter
/// looking for the sort on PATH only, and waits for it to end; whatever it showed on the
/// console is written over by the lines that follow. No COMSPEC is failure 5 at `job.start`.
SortOutcome run_sort(const SortJob& job);

}  // namespace quorvane
