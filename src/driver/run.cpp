#include "driver/run.h"

#include <exception>
#include <new>
#include <string>

#include "core/failure.h"
#include "driver/argument.h"
#include "driver/diagnostic.h"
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

int run_sequence(Platform& platform, std::string_view argument) {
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
  // Then the report file, opened and locked against other runs, and the work files: one that
  // is refused leaves the last report as it was too. Only then is the last report emptied.
  std::unique_ptr<File> report = platform.create_report(kReportName, Location::kCreateReport);
  std::unique_ptr<File> unsorted = make_work_files(platform);
  report->truncate(0, Location::kCreateReport);
  write_banner(platform, kTitle, kDateText, report.get());
  scan_posts(*header, *text, store, tally);
  header->close(Location::kCloseHeader);
  report_phase(platform, tally, std::move(unsorted), *report);
  text->close(Location::kCloseText);
  report->close(Location::kCloseReport);
  platform.remove(kSortedName, Location::kDeleteSorted);
  platform.console().flush();  // a list that standard output could not take is no complete run
  return kCompleteStatus;
}

}  // namespace

int run(Platform& platform, std::string_view argument) {
  int status;
  try {
    try {
      status = run_sequence(platform, argument);
    } catch (const Failure& failure) {  // the trap: files are closed by now, nothing deleted
      status = trap(platform, failure, argument);
    } catch (const std::bad_alloc&) {
      status = trap(platform, {code::kOutOfMemory, Location::kTakeMemory}, argument);
    } catch (const std::exception&) {
      status = trap(platform, {code::kOtherError, Location::kInternal}, argument);
    }
  } catch (const Stopped&) {
    status = kStoppedStatus;
  }
  flush_console_quietly(platform);
  return status;
}

}  // namespace quorvane
