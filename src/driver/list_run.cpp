#include "driver/list_run.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "core/failure.h"
#include "driver/argument.h"
#include "driver/diagnostic.h"
#include "driver/node_lists.h"
#include "driver/run.h"
#include "listing/json_list.h"
#include "listing/listed_area.h"
#include "listing/report_list.h"
#include "listing/table_formats.h"
#include "platform/cp437_conversion.h"
#include "platform/memory_reuse.h"
#include "scan/area_scan.h"

namespace quorvane {
namespace {

// How one area ended: its part of the list, or the failure (or other exception) that ended
// its reading. The part is made where the area was read, so that the areas' sorts and rows
// are made as many at once as the areas are read (bench/README.md, "List parts made where
// their areas are read").
struct AreaOutcome {
  std::string rows;                  // report, tsv, csv: its lines, the tables' header left out
  std::optional<ListedArea> listed;  // json: its systems in the classic order
  std::optional<AreaCount> count;    // with node lists: the count, for the lists to be read
  std::exception_ptr failed;
};

// The part of the list that `count` gives in `format`.
void list_part(ListFormat format, const AreaCount& count, AreaOutcome& outcome) {
  if (format == ListFormat::kReport) {
    outcome.rows = report_list(count);
    return;
  }
  ListedArea listed = list_area(count);
  if (format == ListFormat::kJson) {
    outcome.listed = std::move(listed);
    return;
  }
  if (format == ListFormat::kTsv) {
    append_tsv_rows(outcome.rows, listed, system_cp437_glyphs());
  } else {
    append_csv_rows(outcome.rows, listed, system_cp437_glyphs());
  }
}

AreaCount read_area(Platform& platform, const std::string& area, const ScanHelpers& helpers) {
  std::unique_ptr<File> header = platform.open_read(area, Location::kOpenHeader);
  std::unique_ptr<File> text =
      platform.open_read(text_file_name(area, platform), Location::kOpenText);
  AreaCount count = count_area(*header, *text, area, helpers);
  header->close(Location::kCloseHeader);
  text->close(Location::kCloseText);
  return count;
}

// Reads the areas on up to `jobs` threads, each taking the next area not yet taken
// (bench/README.md, "Areas read at once"). Once an area has failed, the areas after it are
// not started (its failure is the run's, unless an area before it fails too); nor is any once
// the stop key has been pressed.
class AreaReaders {
 public:
  /// With `keep_counts` the areas' counts are kept whole (counts()) rather than made into
  /// their parts of the list (list()).
  AreaReaders(Platform& platform, const ListRequest& request, unsigned jobs, bool keep_counts)
      : platform_(platform),
        areas_(request.areas),
        format_(request.format),
        keep_counts_(keep_counts),
        outcomes_(areas_.size()),
        first_failed_(areas_.size()) {
    const std::vector<std::string>& areas = areas_;
    // With several areas read at once, each area's scan does its reads itself rather than
    // start helpers of its own.
    if (jobs <= 1 || areas.size() <= 1) helpers_.threads = &platform;
    helpers_.stop_requested = [&platform] { return platform.stop_requested(); };
    start(std::min<std::size_t>(jobs, areas.size()));
  }

  /// The whole list in pieces to be written in turn: the areas' parts in their order, after
  /// the tables' header line (bench/README.md, "List parts written in turn"); throws the
  /// failure of the first area that failed.
  std::vector<std::string> list() {
    wait();
    std::vector<std::string> pieces;
    if (format_ == ListFormat::kJson) {
      std::vector<ListedArea> listed;
      listed.reserve(outcomes_.size());
      for (AreaOutcome& outcome : outcomes_) listed.push_back(std::move(*outcome.listed));
      pieces.push_back(json_list(listed, system_cp437_glyphs()));
      return pieces;
    }
    pieces.reserve(outcomes_.size() + 1);
    if (format_ == ListFormat::kTsv) pieces.push_back(tsv_header());
    if (format_ == ListFormat::kCsv) pieces.push_back(csv_header());
    for (AreaOutcome& outcome : outcomes_) pieces.push_back(std::move(outcome.rows));
    return pieces;
  }

  /// The areas' counts in their order, kept whole; throws as list() does.
  std::vector<AreaCount> counts() {
    wait();
    std::vector<AreaCount> counts;
    counts.reserve(outcomes_.size());
    for (AreaOutcome& outcome : outcomes_) counts.push_back(std::move(*outcome.count));
    return counts;
  }

  /// The area whose reading failed first in the order given; the last one when none did.
  std::size_t failed_area() const { return std::min(first_failed_.load(), areas_.size() - 1); }

  ~AreaReaders() {
    for (std::thread& t : threads_) t.join();
  }

 private:
  // Waits for every area; throws the failure of the first area that failed, or Stopped.
  void wait() {
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    if (platform_.stop_requested()) throw Stopped{};
    for (AreaOutcome& outcome : outcomes_) {
      if (outcome.failed) std::rethrow_exception(outcome.failed);
    }
  }

  // The calling thread reads too: it is the first of the jobs.
  void start(std::size_t jobs) {
    for (std::size_t i = 1; i < jobs; ++i) {
      try {
        threads_.emplace_back([this] { read_areas(); });
      } catch (const std::system_error&) {
        break;  // no more threads to be had: the ones started do the work
      }
    }
    read_areas();
  }

  void read_areas() {
    for (;;) {
      std::size_t i = next_++;
      if (i >= areas_.size() || i > first_failed_ || platform_.stop_requested()) return;
      try {
        if (keep_counts_) {
          outcomes_[i].count = read_area(platform_, areas_[i], helpers_);
        } else {
          list_part(format_, read_area(platform_, areas_[i], helpers_), outcomes_[i]);
        }
      } catch (...) {
        outcomes_[i].failed = std::current_exception();
        std::size_t seen = first_failed_;
        while (i < seen && !first_failed_.compare_exchange_weak(seen, i)) {
        }
      }
    }
  }

  Platform& platform_;
  const std::vector<std::string>& areas_;
  const ListFormat format_;
  const bool keep_counts_;
  ScanHelpers helpers_;
  std::vector<AreaOutcome> outcomes_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> first_failed_;
  std::vector<std::thread> threads_;
};

std::string_view kind_name(ListKind kind) {
  switch (kind) {
    case ListKind::kNodelist:
      return "nodelist";
    case ListKind::kPointlist:
      return "pointlist";
    case ListKind::kBbsList:
      break;
  }
  return "bbslist";
}

std::vector<JsonNodeList> json_node_lists(const NodeLists& lists) {
  std::vector<JsonNodeList> out;
  for (const ReadNodeList& list : lists.lists()) {
    JsonNodeList json{.file = list.file.file, .kind = kind_name(list.file.kind)};
    if (list.file.kind == ListKind::kBbsList) json.network = network_name(list.file.network);
    json.day_number = list.summary.day_number;
    if (list.summary.check != CheckValue::kNone) {
      json.check_matched = list.summary.check == CheckValue::kMatched;
    }
    json.entries = list.summary.entries_held;
    out.push_back(std::move(json));
  }
  return out;
}

// The whole list of `counts` in `format`, with who each system is by `lists`.
std::string make_list(ListFormat format, std::span<const AreaCount> counts,
                      const NodeLists& lists) {
  if (format == ListFormat::kReport) {
    return report_list(counts.front(), [&](std::string_view key) { return lists.suffix(key); });
  }
  std::vector<ListedArea> listed = list_areas(counts);
  const ListColumns columns{.identity = true};
  for (ListedArea& area : listed) {
    for (ListedSystem& system : area.systems) system.identity = lists.identity(system);
  }
  const Cp437Glyphs& glyphs = system_cp437_glyphs();
  if (format == ListFormat::kTsv) return tsv_list(listed, glyphs, columns);
  if (format == ListFormat::kCsv) return csv_list(listed, glyphs, columns);
  return json_list(listed, glyphs, columns, json_node_lists(lists));
}

// Reads the lists for the systems of `counts` and tells their warnings.
void read_node_lists(Platform& platform, NodeLists& lists, std::span<const AreaCount> counts) {
  for (const AreaCount& count : counts) {
    for (const TalliedSystem& system : count.systems) lists.want(system.key);
  }
  lists.read();
  for (const std::string& warning : lists.warnings()) {
    platform.error_line(
        masked_controls(std::string(kProgramName) + ": " + warning, platform.utf8_locale()));
  }
}

unsigned default_jobs(const Platform& platform) {
  return platform.spare_processors() + 1;
}

// Writes the whole list, given in `pieces`, where the request sends it.
void write_list(Platform& platform, const ListRequest& request,
                const std::vector<std::string>& pieces) {
  if (request.output == "-") {
    if (platform.stop_requested()) throw Stopped{};
    for (const std::string& piece : pieces) platform.write_output(piece, Location::kWriteOutput);
    return;
  }
  std::unique_ptr<ReplacingFile> file =
      platform.replace_file(request.output, Location::kCreateOutput);
  for (const std::string& piece : pieces) file->write(piece, Location::kWriteOutputFile);
  if (platform.stop_requested()) throw Stopped{};  // the new file is removed, FILE stays
  file->commit(Location::kSyncOutput, Location::kRenameOutput);
}

bool concerns_output(Location location) {
  std::string_view concerns = location_info(location).concerns;
  return concerns == kOutputFileLabel || location == Location::kWriteOutput;
}

// The diagnostic of a failure, naming the area that failed or the output file.
int report_failure(Platform& platform, const Failure& failure, const std::string& name) {
  platform.error_line(
      masked_controls(failure_diagnostic(failure, name, platform), platform.utf8_locale()));
  return failure.code;
}

}  // namespace

int run_list(Platform& platform, const ListRequest& request,
             const std::vector<NodeListFile>& node_lists) {
  unsigned jobs = request.jobs != 0 ? request.jobs : default_jobs(platform);
  std::optional<AreaReaders> readers;
  std::optional<NodeLists> lists;
  try {
    try {
      keep_freed_memory();          // each area makes and frees the same tables
      (void)system_cp437_glyphs();  // made once, before the threads use it
      if (!node_lists.empty()) lists.emplace(platform, node_lists);
      readers.emplace(platform, request, jobs, lists.has_value());
      if (!lists) {
        write_list(platform, request, readers->list());
        return kCompleteStatus;
      }
      std::vector<AreaCount> counts = readers->counts();
      read_node_lists(platform, *lists, counts);
      write_list(platform, request, {make_list(request.format, counts, *lists)});
      return kCompleteStatus;
    } catch (const Failure& failure) {
      std::string name = concerns_output(failure.location)
                             ? request.output
                             : request.areas[readers ? readers->failed_area() : 0];
      return report_failure(platform, failure, name);
    } catch (const std::bad_alloc&) {
      return report_failure(platform, {code::kOutOfMemory, Location::kTakeMemory}, "");
    } catch (const std::exception&) {
      return report_failure(platform, {code::kOtherError, Location::kInternal}, "");
    }
  } catch (const Stopped&) {
    return kStoppedStatus;
  }
}

}  // namespace quorvane
