// The report phase: the report lines written in table order to "quorvane.tmp", sorted by the
// system's sort into "quorvane.tmo", and the sorted lines shown and copied to the report file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "report/work_files.h"
#include "scan/tally.h"

namespace quorvane {

/// Makes both work files anew, the sorted one empty for the sort to fill, noting in
/// `work_files` what it made: done before the report file is emptied, so that a work file
/// refused (75 at 300 or 312) leaves the last report as it was. Gives the unsorted work
/// file, open for writing.
std::unique_ptr<File> make_work_files(Platform& platform, WorkFiles& work_files);

/// Writes the report lines of `tally` to `unsorted` (from make_work_files), sorts, shows and
/// copies them after what `report` holds, noting in `work_files` each work file as it is made
/// and deleted. Closes the sorted work file at its end; the caller deletes it once the area's
/// files and the report file are closed. `suffixes`, when given, holds for each entry of
/// `tally` what its line gains after its text once sorted (empty for none): the sort sees the
/// lines without it, so the order stays the classic one.
void report_phase(Platform& platform, const Tally& tally, std::unique_ptr<File> unsorted,
                  File& report, WorkFiles& work_files,
                  const std::vector<std::string>& suffixes = {});

}  // namespace quorvane
