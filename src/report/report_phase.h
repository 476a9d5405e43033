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

/// Writes, sorts, shows and copies the report lines of `tally` after what `report` holds,
/// noting in `work_files` each work file as it is made and deleted. Closes the sorted work
/// file at its end; the caller deletes it once the area's files and the report file are closed.
/// `suffixes`, when given, holds for each entry of `tally` what its line gains after its
/// text once sorted (empty for none): the sort sees the lines without it, so the order stays
/// the classic one.
void report_phase(Platform& platform, const Tally& tally, File& report, WorkFiles& work_files,
                  const std::vector<std::string>& suffixes = {});

}  // namespace quorvane
