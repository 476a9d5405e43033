#include "driver/run.h"

#include <exception>
#include <new>
#include <string>

#include "core/failure.h"
#include "driver/argument.h"
#include "driver/diagnostic.h"
#include "driver/node_lists.h"
#include "driver/usage_problem.h"
#include "report/banner.h"
#include "report/line_writers.h"
#include "report/report_phase.h"
#include "scan/post_scan.h"

namespace quorvane {

void show_usage(Platform& platform, std::string_view problem) {
  ConsoleLines console(platform);
  console.line("*** You must run specifying the file name of the database to be examined ***");
  console.line("*** by running the program as QUORVANE XXXXXXXX.DAT ***");
  platform.console().flush();
  if (!problem.empty()) platform.error_line(masked_controls(problem, platform.utf8_locale()));
  platform.error_line(std::string(kProgramName) +
                      ": usage: quorvane AREA.DAT, or quorvane --format=FORMAT [-o FILE] "
                      "AREA.DAT... (see quorvane --help)");
}

namespace {

// "Error  53  at Address  330 ", as one console line.
void show_failure(Platform& platform, const Failure& failure) {
  ConsoleLines(platform)
      .text("Error ")
      .number(failure.code)
      .text(" at Address ")
      .number(static_cast<double>(failure.location))
      .end();
}

// What the run had counted by the time it failed.
RunProgress progress_of(const Tally& tally) {
  RunProgress progress{.systems = tally.size()};
  for (std::size_t entry = 0; entry < tally.size(); ++entry) {
    progress.posts += static_cast<std::size_t>(tally.posts(entry));
  }
  return progress;
}

}  // namespace

void flush_console_quietly(Platform& platform) {
  try {
    platform.console().flush();
  } catch (const Failure&) {  // the failure being told, or the run's status, comes first
  }
}

int trap(Platform& platform, const Failure& failure, std::string_view argument,
         const RunProgress& progress) {
  try {
    show_failure(platform, failure);
  } catch (const Failure&) {  // standard output that fails now: the diagnostic still tells
  }
  flush_console_quietly(platform);  // the failure line before the diagnostic, on one terminal
  platform.error_line(masked_controls(failure_diagnostic(failure, argument, platform, progress),
                                      platform.utf8_locale()));
  return failure.code;
}

namespace {

// The classic run's trap: a full disk first gets back the room of the work files the run
// made.
int classic_trap(Platform& platform, const Failure& failure, std::string_view argument,
                 const Tally& tally, WorkFiles& work_files) {
  if (failure.code == code::kDiskFull) work_files.remove_quietly(platform);
  return trap(platform, failure, argument, progress_of(tally));
}

// The node lists opened, the area scanned and the lists read for its systems; gives what
// each entry's report line gains.
std::vector<std::string> read_node_lists(Platform& platform, const std::vector<NodeListFile>& files,
                                         File& header, File& text, TextStore& store, Tally& tally,
                                         std::vector<std::string>& warnings) {
  NodeLists lists(platform, files);
  scan_posts(header, text, store, tally, {.threads = &platform});
  header.close(Location::kCloseHeader);
  for (std::size_t entry = 0; entry < tally.size(); ++entry) lists.want(tally.key(entry));
  lists.read();
  warnings = lists.warnings();
  std::vector<std::string> suffixes;
  suffixes.reserve(tally.size());
  for (std::size_t entry = 0; entry < tally.size(); ++entry) {
    suffixes.push_back(lists.suffix(tally.key(entry)));
  }
  return suffixes;
}

// What the run is given besides its argument, and what it leaves for its end.
struct NodeListWork {
  const std::vector<NodeListFile>& files;
  std::vector<std::string> warnings{};
};

int run_sequence(Platform& platform, std::string_view argument, TextStore& store, Tally& tally,
                 WorkFiles& work_files, NodeListWork& lists) {
  if (!names_header_file(argument)) {
    std::string problem = not_a_header_name(argument, platform);
    show_usage(platform, problem.empty() ? problem : std::string(kProgramName) + ": " + problem);
    return kUsageStatus;
  }
  // The area's files first: a name that finds no file leaves the last report as it was.
  std::unique_ptr<File> header = platform.open_read(std::string(argument), Location::kOpenHeader);
  std::unique_ptr<File> text =
      platform.open_read(text_file_name(argument, platform), Location::kOpenText);
  std::vector<std::string> suffixes;
  if (!lists.files.empty()) {
    suffixes = read_node_lists(platform, lists.files, *header, *text, store, tally, lists.warnings);
  }
  // Then the report file, opened and locked against other runs, and the work files: one that
  // is refused leaves the last report as it was too. Only then is the last report emptied.
  std::unique_ptr<File> report = platform.create_report(kReportName, Location::kCreateReport);
  std::unique_ptr<File> unsorted = make_work_files(platform, work_files);
  report->truncate(0, Location::kCreateReport);
  write_banner(platform, kTitle, kDateText, report.get());
  if (lists.files.empty()) {
    scan_posts(*header, *text, store, tally, {.threads = &platform});
    header->close(Location::kCloseHeader);
  }
  report_phase(platform, tally, std::move(unsorted), *report, work_files, suffixes);
  text->close(Location::kCloseText);
  report->close(Location::kCloseReport);
  platform.remove(kSortedName, Location::kDeleteSorted);
  work_files.deleted(WorkFiles::kSorted);
  platform.console().flush();  // a list that standard output could not take is no complete run
  return kCompleteStatus;
}

}  // namespace

int run(Platform& platform, std::string_view argument,
        const std::vector<NodeListFile>& node_lists) {
  TextStore store;
  Tally tally(store);
  WorkFiles work_files;
  NodeListWork lists{.files = node_lists};
  int status;
  try {
    try {
      status = run_sequence(platform, argument, store, tally, work_files, lists);
    } catch (const Failure& failure) {  // the trap: files are closed by now
      status = classic_trap(platform, failure, argument, tally, work_files);
    } catch (const std::bad_alloc&) {
      status = classic_trap(platform, {code::kOutOfMemory, Location::kTakeMemory}, argument, tally,
                            work_files);
    } catch (const std::exception&) {
      status = classic_trap(platform, {code::kOtherError, Location::kInternal}, argument, tally,
                            work_files);
    }
  } catch (const Stopped&) {
    status = kStoppedStatus;
  }
  work_files.remove_unused_quietly(platform);  // an end before the sort leaves no empty one
  flush_console_quietly(platform);
  // After the console's last line: a terminal's screen is cleared before the banner.
  for (const std::string& warning : lists.warnings) {
    platform.error_line(
        masked_controls(std::string(kProgramName) + ": " + warning, platform.utf8_locale()));
  }
  return status;
}

}  // namespace quorvane
