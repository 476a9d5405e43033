#include "report/report_phase.h"

#include <string>

#include "platform/failure.h"
#include "report/line_reader.h"
#include "report/report_line.h"
#include "text/line_writers.h"

namespace quorvane {
namespace {

// The report lines in table order, each with CR LF, go to "quorvane.tmp" in one write. Only
// that write can fail while the lines are being written (nothing is shown on the console, so
// the stop key cannot end this step), and a write that the disk cuts short stores the same
// leading bytes that line-by-line writes would have stored before failing: what a failure
// leaves behind is the same file, with one system call instead of one per line.
void write_unsorted(Platform& platform, const Tally& tally) {
  std::unique_ptr<File> unsorted = platform.create(kUnsortedName, Site::kCreateUnsorted);
  std::string lines;
  for (const SystemEntry& entry : tally.entries()) {
    lines += report_line(entry.key, entry.posts);
    lines += "\r\n";
  }
  if (!lines.empty()) unsorted->write(lines, Site::kWriteUnsorted);
  unsorted->close(Site::kCloseUnsorted);
}

// Sorts "quorvane.tmp" into "quorvane.tmo" and judges how the sort ended: an error exit or
// a kill is a failure, since the sorted file may then hold only part of the list; the stop
// key's signal, or the stop key pressed while the sort ran, stops the run there.
void sort_lines(Platform& platform) {
  bool stop_noted_before = platform.stop_requested();
  SortOutcome outcome = platform.sort({.input = kUnsortedName,
                                       .open_input = Site::kOpenSortInput,
                                       .output = kSortedName,
                                       .create_output = Site::kCreateSorted,
                                       .start = Site::kRunSort});
  if (outcome.interrupted || (!stop_noted_before && platform.stop_requested())) throw Stopped{};
  if (!outcome.exited || outcome.status != 0) fail(code::kSortFailed, Site::kRunSort);
}

}  // namespace

std::unique_ptr<File> report_phase(Platform& platform, const Tally& tally, File& report) {
  write_unsorted(platform, tally);
  sort_lines(platform);
  platform.remove(kUnsortedName, Site::kDeleteUnsorted);
  std::unique_ptr<File> sorted = platform.open_regular(kSortedName, Site::kOpenSorted);
  LineReader lines(*sorted);
  ConsoleLines console(platform);
  while (!lines.at_end()) {
    std::string line = lines.next();
    console.line(line);
    write_file_line(report, line, Site::kWriteReportLine);
  }
  return sorted;
}

}  // namespace quorvane
