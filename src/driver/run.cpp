#include "driver/run.h"

#include <exception>
#include <new>
#include <string>

#include "core/failure.h"
#include "driver/argument.h"
#include "driver/diagnostic.h"
#include "driver/lock_wait_policy.h"
#include "driver/node_lists.h"
#include "driver/run_history.h"
#include "driver/usage_problem.h"
#include "report/banner.h"
#include "report/line_writers.h"
#include "report/report_phase.h"
#include "scan/post_scan.h"

namespace quorvane {

void show_list_usage(Platform& platform, std::string_view problem) {
  if (!problem.empty()) platform.error_line(masked_controls(problem, platform.utf8_locale()));
  platform.error_line(std::string(kProgramName) +
                      ": usage: quorvane AREA.DAT, or quorvane --format=FORMAT [-o FILE] "
                      "AREA.DAT... (see quorvane --help)");
}

void show_usage(Platform& platform, std::string_view problem) {
  ConsoleLines console(platform);
  console.line("*** You must run specifying the file name of the database to be examined ***");
  console.line("*** by running the program as QUORVANE XXXXXXXX.DAT ***");
  platform.console().flush();
  show_list_usage(platform, problem);
}

namespace {

// What the run had counted by the time it failed.
RunProgress progress_of(const Tally& tally) {
  RunProgress progress{.systems = tally.size()};
  for (std::size_t entry = 0; entry < tally.size(); ++entry) {
    progress.posts += static_cast<std::size_t>(tally.posts(entry));
  }
  return progress;
}

// The node lists opened, the area scanned and the lists read for its systems; gives what
// each entry's report line gains.
std::vector<std::string> scan_and_name_systems(Platform& platform,
                                               const std::vector<NodeListFile>& files, File& header,
                                               File& text, TextStore& store, Tally& tally,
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
  const HistoryOption& history;
};

// The area's count as a list run keeps it, from the classic tally, for the history.
AreaCount count_of(std::string_view argument, const Tally& tally) {
  AreaCount count{.area = std::string(argument), .posts = 0, .systems = {}};
  count.systems.reserve(tally.size());
  for (std::size_t entry = 0; entry < tally.size(); ++entry) {
    std::string key(tally.key(entry));
    const bool gateway = key.find(':') != std::string::npos;
    count.systems.push_back(
        {.key = std::move(key), .via_gateway = gateway, .posts = tally.posts(entry)});
    count.posts += tally.posts(entry);
  }
  return count;
}

int run_sequence(Platform& platform, std::string_view argument, TextStore& store, Tally& tally,
                 WorkFiles& work_files, NodeListWork& lists) {
  if (!names_header_file(argument)) {
    std::string problem = not_a_header_name(argument, platform);
    show_usage(platform, problem.empty() ? problem : std::string(kProgramName) + ": " + problem);
    return kUsageStatus;
  }
  // The history first, before any area is read: a file refused fails at once.
  std::optional<RunHistory> history;
  if (lists.history.given()) {
    std::optional<std::int64_t> now = run_seconds(platform);
    if (!now) {
      show_usage(platform, std::string(kProgramName) + ": SOURCE_DATE_EPOCH: '" +
                               platform.environment("SOURCE_DATE_EPOCH").value_or("") +
                               "' is not a whole number of seconds since 1970");
      return kUsageStatus;
    }
    history.emplace(platform, lists.history, *now, false);
    history->reserve(1);
  }
  // The area's files first: a name that finds no file leaves the last report as it was.
  std::unique_ptr<File> header = platform.open_read(std::string(argument), Location::kOpenHeader);
  std::unique_ptr<File> text =
      platform.open_read(text_file_name(argument, platform), Location::kOpenText);
  std::vector<std::string> suffixes;
  if (!lists.files.empty()) {
    suffixes =
        scan_and_name_systems(platform, lists.files, *header, *text, store, tally, lists.warnings);
  }
  // Then the report file, opened and locked against other runs, and the work files: one that
  // is refused leaves the last report as it was too. Only then is the last report emptied.
  std::unique_ptr<File> report = platform.create_report(
      kReportName, report_lock_wait(platform, kReportName, Location::kCreateReport),
      Location::kCreateReport);
  std::unique_ptr<File> unsorted = make_work_files(platform, work_files);
  report->truncate(0, Location::kCreateReport);
  write_banner(platform, kTitle, kDateText, report.get());
  if (lists.files.empty()) {
    scan_posts(*header, *text, store, tally, {.threads = &platform});
    header->close(Location::kCloseHeader);
  }
  if (history) history->area_read(0, std::string(argument), count_of(argument, tally));
  report_phase(platform, tally, std::move(unsorted), *report, work_files, suffixes);
  text->close(Location::kCloseText);
  report->close(Location::kCloseReport);
  platform.remove(kSortedName, Location::kDeleteSorted);
  work_files.deleted(WorkFiles::kSorted);
  if (history) {
    if (platform.stop_requested()) throw Stopped{};
    history->record();  // the report whole: the run is recorded, or none of it
  }
  platform.console().flush();  // a list that standard output could not take is no complete run
  return kCompleteStatus;
}

}  // namespace

int run(Platform& platform, std::string_view argument, const std::vector<NodeListFile>& node_lists,
        const HistoryOption& history) {
  TextStore store;
  Tally tally(store);
  WorkFiles work_files;
  NodeListWork lists{.files = node_lists, .history = history};
  const TrapStyle style{.on_failure =
                            [&](const Failure& failure) {
                              // A full disk first gets back the room of the work files the run
                              // made.
                              if (failure.code == code::kDiskFull)
                                work_files.remove_quietly(platform);
                            },
                        .progress = [&tally] { return progress_of(tally); }};
  int status = run_trapped(platform, argument, style, [&] {
    return run_sequence(platform, argument, store, tally, work_files, lists);
  });
  work_files.remove_unused_quietly(platform);  // an end before the sort leaves no empty one
  flush_console_quietly(platform);
  // After the console's last line: a terminal's screen is cleared before the banner.
  tell_warnings(platform, lists.warnings);
  return status;
}

}  // namespace quorvane
