#include "driver/run.h"

#include <exception>
#include <new>
#include <string>

#include "driver/argument.h"
#include "platform/failure.h"
#include "report/banner.h"
#include "report/report_phase.h"
#include "scan/post_scan.h"
#include "text/line_writers.h"

namespace quorvane {
namespace {

void show_usage(Platform& platform) {
  ConsoleLines console(platform);
  console.line("*** You must run specifying the file name of the database to be examined ***");
  console.line("*** by running the program as QUORVANE XXXXXXXX.DAT ***");
}

// "Error  53  at Address  330 ", as one console line.
void show_failure(Platform& platform, const Failure& failure) {
  ConsoleLines(platform)
      .text("Error ")
      .number(failure.code)
      .text(" at Address ")
      .number(static_cast<double>(failure.site))
      .end();
}

int trap(Platform& platform, const Failure& failure) {
  show_failure(platform, failure);
  return failure.code;
}

int run_sequence(Platform& platform, std::string_view argument) {
  TextStore store;
  Tally tally(store);
  if (!names_header_file(argument)) {
    show_usage(platform);
    return kUsageStatus;
  }
  std::unique_ptr<File> report = platform.create_report(kReportName, Site::kCreateReport);
  fnbanner(platform, kTitle, kDateText, report.get());
  std::unique_ptr<File> header = platform.open_read(std::string(argument), Site::kOpenHeader);
  std::unique_ptr<File> text = platform.open_read(text_file_name(argument), Site::kOpenText);
  scan_posts(*header, *text, store, tally);
  header->close(Site::kCloseHeader);
  std::unique_ptr<File> sorted = report_phase(platform, tally, *report);
  sorted->close(Site::kCloseSorted);
  text->close(Site::kCloseText);
  report->close(Site::kCloseReport);
  platform.remove(kSortedName, Site::kDeleteSorted);
  return kCompleteStatus;
}

}  // namespace

int run(Platform& platform, std::string_view argument) {
  int status;
  try {
    try {
      status = run_sequence(platform, argument);
    } catch (const Failure& failure) {  // the trap: files are closed by now, nothing deleted
      status = trap(platform, failure);
    } catch (const std::bad_alloc&) {
      status = trap(platform, {code::kOutOfMemory, Site::kTakeMemory});
    } catch (const std::exception&) {
      status = trap(platform, {code::kOtherError, Site::kInternal});
    }
  } catch (const Stopped&) {
    status = kStoppedStatus;
  }
  platform.console().flush();
  return status;
}

}  // namespace quorvane
