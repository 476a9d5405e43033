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
#include "driver/run.h"
#include "listing/json_list.h"
#include "listing/listed_area.h"
#include "listing/report_list.h"
#include "listing/table_formats.h"
#include "platform/cp437_conversion.h"
#include "platform/helper_thread.h"
#include "scan/area_scan.h"

namespace quorvane {
namespace {

// A thread that is never started: with several areas read at once, each area's scan does
// its reads itself rather than start helpers of its own.
std::thread no_thread(std::function<void()>) {
  return {};
}

// How one area ended: its count, or the failure (or other exception) that ended its reading.
struct AreaOutcome {
  std::optional<AreaCount> count;
  std::exception_ptr failed;
};

AreaCount read_area(Platform& platform, const std::string& area, const ScanHelpers& helpers) {
  std::unique_ptr<File> header = platform.open_read(area, Location::kOpenHeader);
  std::unique_ptr<File> text =
      platform.open_read(text_file_name(area, platform), Location::kOpenText);
  AreaCount count = count_area(*header, *text, area, helpers);
  header->close(Location::kCloseHeader);
  text->close(Location::kCloseText);
  return count;
}

// Reads the areas on up to `jobs` threads, each taking the next area not yet taken. Once an
// area has failed, the areas after it are not started (its failure is the run's, unless an
// area before it fails too); nor is any once the stop key has been pressed.
class AreaReaders {
 public:
  AreaReaders(Platform& platform, const std::vector<std::string>& areas, unsigned jobs)
      : platform_(platform), areas_(areas), outcomes_(areas.size()), first_failed_(areas.size()) {
    helpers_.start_thread = jobs > 1 && areas.size() > 1 ? no_thread : start_beside;
    start(std::min<std::size_t>(jobs, areas.size()));
  }

  /// The areas' counts in their order; throws the failure of the first area that failed.
  std::vector<AreaCount> counts() {
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    if (platform_.stop_requested()) throw Stopped{};
    std::vector<AreaCount> counts;
    counts.reserve(outcomes_.size());
    for (AreaOutcome& outcome : outcomes_) {
      if (outcome.failed) std::rethrow_exception(outcome.failed);
      counts.push_back(std::move(*outcome.count));
    }
    return counts;
  }

  /// The area whose reading failed first in the order given; the last one when none did.
  std::size_t failed_area() const { return std::min(first_failed_.load(), areas_.size() - 1); }

  ~AreaReaders() {
    for (std::thread& t : threads_) t.join();
  }

 private:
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
        outcomes_[i].count = read_area(platform_, areas_[i], helpers_);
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
  ScanHelpers helpers_;
  std::vector<AreaOutcome> outcomes_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> first_failed_;
  std::vector<std::thread> threads_;
};

// The whole list of `counts` in `format`.
std::string make_list(ListFormat format, std::span<const AreaCount> counts) {
  if (format == ListFormat::kReport) return report_list(counts.front());
  std::vector<ListedArea> listed = list_areas(counts);
  const Cp437Glyphs& glyphs = system_cp437_glyphs();
  if (format == ListFormat::kTsv) return tsv_list(listed, glyphs);
  if (format == ListFormat::kCsv) return csv_list(listed, glyphs);
  return json_list(listed, glyphs);
}

unsigned default_jobs() {
  return spare_processors() + 1;
}

// Writes the whole list where the request sends it.
void write_list(Platform& platform, const ListRequest& request, std::string_view list) {
  if (request.output == "-") {
    if (platform.stop_requested()) throw Stopped{};
    platform.write_output(list, Location::kWriteOutput);
    return;
  }
  std::unique_ptr<ReplacingFile> file =
      platform.replace_file(request.output, Location::kCreateOutput);
  file->write(list, Location::kWriteOutputFile);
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

int run_list(Platform& platform, const ListRequest& request) {
  unsigned jobs = request.jobs != 0 ? request.jobs : default_jobs();
  std::optional<AreaReaders> readers;
  try {
    try {
      readers.emplace(platform, request.areas, jobs);
      std::vector<AreaCount> counts = readers->counts();
      std::string list = make_list(request.format, counts);
      write_list(platform, request, list);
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
