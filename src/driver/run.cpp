#include "driver/run.h"

#include <exception>
#include <new>
#include <string>

#include "core/failure.h"
#include "driver/argument.h"
#include "driver/diagnostic.h"
#include "driver/node_lists.h"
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
  platform.error_line(std::string(kProgramName) + ": usage: quorvane AREA.DAT");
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

}  // namespace

void flush_console_quietly(Platform& platform) {
  try {
    platform.console().flush();
  } catch (const Failure&) {  // the failure being told, or the run's status, comes first
  }
}

int trap(Platform& platform, const Failure& failure, std::string_view argument) {
  try {
    show_failure(platform, failure);
  } catch (const Failure&) {  // standard output that fails now: the diagnostic still tells
  }
  flush_console_quietly(platform);  // the failure line before the diagnostic, on one terminal
  platform.error_line(
      masked_controls(failure_diagnostic(failure, argument, platform), platform.utf8_locale()));
  return failure.code;
}

namespace {

// The node lists opened, the area scanned and the lists read for its systems; gives what
// each entry's report line gains.
std::vector<std::string> read_node_lists(Platform& platform, const std::vector<NodeListFile>& files,
                                         File& header, File& text, TextBudget& store, Tally& tally,
                                         std::vector<std::string>& warnings) {
  NodeLists lists(platform, files);
  scan_posts(header, text, store, tally);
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

int run_sequence(Platform& platform, std::string_view argument,
                 const std::vector<NodeListFile>& node_lists, std::vector<std::string>& warnings) {
  TextBudget store;
  Tally tally(store);
  if (!names_header_file(argument)) {
    show_usage(platform);
    return kUsageStatus;
  }
  // The area's files first: a name that finds no file leaves the last report as it was.
  std::unique_ptr<File> header = platform.open_read(std::string(argument), Location::kOpenHeader);
  std::unique_ptr<File> text =
      platform.open_read(text_file_name(argument, platform), Location::kOpenText);
  std::vector<std::string> suffixes;
  if (!node_lists.empty()) {
    suffixes = read_node_lists(platform, node_lists, *header, *text, store, tally, warnings);
  }
  std::unique_ptr<File> report = platform.create_report(kReportName, Location::kCreateReport);
  write_banner(platform, kTitle, kDateText, report.get());
  if (node_lists.empty()) {
    scan_posts(*header, *text, store, tally);
    header->close(Location::kCloseHeader);
  }
  report_phase(platform, tally, *report, suffixes);
  text->close(Location::kCloseText);
  report->close(Location::kCloseReport);
  platform.remove(kSortedName, Location::kDeleteSorted);
  platform.console().flush();  // a list that standard output could not take is no complete run
  return kCompleteStatus;
}

}  // namespace

int run(Platform& platform, std::string_view argument,
        const std::vector<NodeListFile>& node_lists) {
  int status;
  std::vector<std::string> warnings;
  try {
    try {
      status = run_sequence(platform, argument, node_lists, warnings);
    } catch (const Failure& failure) {  // the trap: files are closed by now, nothing deleted
      status = trap(platform, failure, argument);
    } catch (const NodeListFailure& failure) {
      status = trap(platform, failure.failure, failure.file);
    } catch (const std::bad_alloc&) {
      status = trap(platform, {code::kOutOfMemory, Location::kTakeMemory}, argument);
    } catch (const std::exception&) {
      status = trap(platform, {code::kOtherError, Location::kInternal}, argument);
    }
  } catch (const Stopped&) {
    status = kStoppedStatus;
  }
  flush_console_quietly(platform);
  // After the console's last line: a terminal's screen is cleared before the banner.
  for (const std::string& warning : warnings) {
    platform.error_line(
        masked_controls(std::string(kProgramName) + ": " + warning, platform.utf8_locale()));
  }
  return status;
}

}  // namespace quorvane
