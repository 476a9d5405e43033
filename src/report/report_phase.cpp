#include "report/report_phase.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/failure.h"
#include "report/line_reader.h"
#include "report/line_writers.h"
#include "report/report_line.h"

namespace quorvane {
namespace {

// The report lines in table order, each with CR LF, go to "quorvane.tmp" in one write. Only
// that write can fail while the lines are being written (nothing is shown on the console, so
// the stop key cannot end this step), and a write that the disk cuts short stores the same
// leading bytes that line-by-line writes would have stored before failing: what a failure
// leaves behind is the same file, with one system call instead of one per line.
// Gives the number of bytes written: the sorted lines take as many.
std::size_t write_unsorted(const Tally& tally, File& unsorted) {
  std::string lines;
  lines.reserve(tally.size() * 48);
  for (std::size_t entry = 0; entry < tally.size(); ++entry) {
    append_report_line(lines, tally.key(entry), static_cast<std::int16_t>(tally.posts(entry)));
    lines += "\r\n";
  }
  if (!lines.empty()) unsorted.write(lines, Location::kWriteUnsorted);
  unsorted.close(Location::kCloseUnsorted);
  return lines.size();
}

// Sorts "quorvane.tmp" into "quorvane.tmo" and judges how the sort ended: an error exit or
// a kill is a failure, since the sorted file may then hold only part of the list; the stop
// key's signal, or the stop key pressed while the sort ran, stops the run there.
void sort_lines(Platform& platform, WorkFiles& work_files) {
  bool stop_noted_before = platform.stop_requested();
  SortOutcome outcome = platform.sort({.input = kUnsortedName,
                                       .open_input = Location::kOpenSortInput,
                                       .output = kSortedName,
                                       .create_output = Location::kCreateSorted,
                                       .start = Location::kRunSort});
  work_files.sort_ran();
  if (outcome.interrupted || (!stop_noted_before && platform.stop_requested())) throw Stopped{};
  if (!outcome.exited || outcome.status != 0) fail(code::kSortFailed, Location::kRunSort);
}

// The sorted lines, each followed by CR LF as it goes to the report file.
struct SortedLines {
  std::string bytes;
  std::vector<std::size_t> ends;  // where each line's CR LF ends in `bytes`

  std::size_t count() const { return ends.size(); }
  std::size_t start(std::size_t i) const { return i == 0 ? 0 : ends[i - 1]; }
  std::string_view line(std::size_t i) const {
    return std::string_view(bytes).substr(start(i), ends[i] - 2 - start(i));
  }
};

// Reads "quorvane.tmo" to its end, or up to a read that fails: that failure is kept in
// `failed`, so that the lines read whole before it are still shown and stored first. Room is
// made at once for the `bytes` and `count` lines that the sort was given.
SortedLines read_sorted(File& sorted, std::size_t bytes, std::size_t count,
                        std::exception_ptr& failed) {
  SortedLines lines;
  lines.bytes.reserve(bytes);
  lines.ends.reserve(count);
  try {
    LineReader reader(sorted);
    while (!reader.at_end()) {
      reader.append_next(lines.bytes);
      lines.bytes += "\r\n";
      lines.ends.push_back(lines.bytes.size());
    }
  } catch (const Failure&) {
    failed = std::current_exception();
    lines.bytes.resize(lines.start(lines.count()));  // the line the failed read cut short
  }
  return lines;
}

// The sorted lines, each with the suffix of its system after its text. A sorted line is
// matched to the entries whose report line has its bytes, in table order (the lines of two
// keys can be equal: " 1500" and a gateway's "1500").
SortedLines with_suffixes(const SortedLines& lines, const Tally& tally,
                          const std::vector<std::string>& suffixes) {
  std::unordered_map<std::string, std::vector<std::size_t>> entries_of;  // the last first
  entries_of.reserve(tally.size());
  for (std::size_t entry = tally.size(); entry-- > 0;) {
    entries_of[report_line(tally.key(entry), tally.posts(entry))].push_back(entry);
  }
  SortedLines out;
  out.bytes.reserve(lines.bytes.size() + lines.count() * 32);
  out.ends.reserve(lines.count());
  for (std::size_t i = 0; i < lines.count(); ++i) {
    std::string_view line = lines.line(i);
    out.bytes += line;
    auto found = entries_of.find(std::string(line));
    if (found != entries_of.end() && !found->second.empty()) {
      out.bytes += suffixes[found->second.back()];
      found->second.pop_back();
    }
    out.bytes += "\r\n";
    out.ends.push_back(out.bytes.size());
  }
  return out;
}

// How many lines a write that failed has reached: those it stored in full and the one it
// cut (or did not begin), as far as the file's length tells.
std::size_t lines_reached(const SortedLines& lines, File& report, std::uint64_t start) {
  std::uint64_t stored = 0;
  try {
    stored = report.size(Location::kWriteReportLine) - start;
  } catch (const Failure&) {
  }
  std::size_t whole = 0;
  while (whole < lines.count() && lines.ends[whole] <= stored) ++whole;
  return std::min(whole + 1, lines.count());
}

// Stores the sorted lines in the report file in one write, then shows them: every line is in
// the file before the console shows it. What a stop or a failed write leaves is what writing
// each line after showing it would leave: a stop cuts the file back to the lines shown so
// far; a write that the disk cuts short shows the lines stored in full and the line it cut,
// then fails.
void copy_sorted(Platform& platform, const SortedLines& lines, File& report) {
  if (lines.count() == 0) return;
  std::uint64_t start = report.size(Location::kWriteReportLine);
  std::size_t shown = lines.count();
  std::exception_ptr failed;
  try {
    report.write(lines.bytes, Location::kWriteReportLine);
  } catch (const Failure&) {
    failed = std::current_exception();
    shown = lines_reached(lines, report, start);
  }
  ConsoleLines console(platform);
  for (std::size_t i = 0; i < shown; ++i) {
    try {
      console.line(lines.line(i));
    } catch (const Stopped&) {
      report.truncate(start + lines.start(i), Location::kWriteReportLine);
      throw;
    }
  }
  if (failed) std::rethrow_exception(failed);
}

// A sort orders the lines it is given and adds or drops none: a sorted file of another
// number of lines or bytes (a sort that ended early, yet exited 0) is a failed sort.
void require_all_sorted(File& sorted, const SortedLines& lines, std::size_t bytes,
                        std::size_t count) {
  if (lines.count() != count || sorted.size(Location::kReadSorted) != bytes) {
    fail(code::kSortFailed, Location::kRunSort);
  }
}

}  // namespace

std::unique_ptr<File> make_work_files(Platform& platform, WorkFiles& work_files) {
  // A leftover sorted file is looked at first, as the unsorted one is made (300) only then.
  platform.remove_leftover(kSortedName, Location::kCreateSorted);
  std::unique_ptr<File> unsorted = platform.create(kUnsortedName, Location::kCreateUnsorted);
  work_files.made(WorkFiles::kUnsorted);
  // The sorted work file is made now, empty, for the sort to fill: while the area is scanned
  // its name is the run's, and no one else can put a file there for the sort to be refused.
  std::unique_ptr<File> sorted = platform.create(kSortedName, Location::kCreateSorted);
  work_files.made(WorkFiles::kSorted);
  sorted->close(Location::kCreateSorted);
  return unsorted;
}

void report_phase(Platform& platform, const Tally& tally, std::unique_ptr<File> unsorted,
                  File& report, WorkFiles& work_files, const std::vector<std::string>& suffixes) {
  std::size_t bytes = write_unsorted(tally, *unsorted);
  sort_lines(platform, work_files);
  std::unique_ptr<File> sorted = platform.open_regular(kSortedName, Location::kOpenSorted);
  std::exception_ptr failed;
  SortedLines lines = read_sorted(*sorted, bytes, tally.size(), failed);
  if (!failed) require_all_sorted(*sorted, lines, bytes, tally.size());
  platform.remove(kUnsortedName, Location::kDeleteUnsorted);  // both work files stay till here
  work_files.deleted(WorkFiles::kUnsorted);
  if (std::any_of(suffixes.begin(), suffixes.end(), [](const auto& s) { return !s.empty(); })) {
    lines = with_suffixes(lines, tally, suffixes);
  }
  copy_sorted(platform, lines, report);
  if (failed) std::rethrow_exception(failed);
  sorted->close(Location::kCloseSorted);
}

}  // namespace quorvane
