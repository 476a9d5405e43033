#include "report/report_phase.h"

#include "report/line_reader.h"
#include "report/report_line.h"
#include "text/line_writers.h"

namespace quorvane {
namespace {

void write_unsorted(Platform& platform, const Tally& tally) {
  std::unique_ptr<File> unsorted = platform.create(kUnsortedName, Site::kCreateUnsorted);
  for (const SystemEntry& entry : tally.entries()) {
    write_file_line(*unsorted, report_line(entry.key, entry.posts), Site::kWriteUnsorted);
  }
  unsorted->close(Site::kCloseUnsorted);
}

}  // namespace

std::unique_ptr<File> report_phase(Platform& platform, const Tally& tally, File& report) {
  write_unsorted(platform, tally);
  platform.run_command(kSortCommand, Site::kRunSort);
  platform.remove(kUnsortedName, Site::kDeleteUnsorted);
  std::unique_ptr<File> sorted = platform.open_read(kSortedName, Site::kOpenSorted);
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
