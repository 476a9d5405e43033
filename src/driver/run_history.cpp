/*
 * Brings a run's counts and its history store together. The constructor opens the store,
 * area_read() turns one area's count into identities and compares them with the past, and record()
 * hands over the areas read or, when not recording, waits for the check. reserve() must come
 * before area_read(), which writes its own slot of areas_ by index.
 */
#include "driver/run_history.h"

#include <algorithm>

#include "core/failure.h"
#include "driver/lock_wait_policy.h"
#include "listing/list_history.h"
#include "listing/listed_system.h"
#include "text/whole_number.h"

namespace quorvane {

// Each row borrows its key from `count`; run_systems() copies what it keeps, so the result
// outlives both.
std::vector<RunSystem> systems_of(const AreaCount& count) {
  std::vector<IdentifiedRow> rows;
  rows.reserve(count.systems.size());
  for (const TalliedSystem& system : count.systems) {
    rows.push_back({.identity = history_identity(listed_system(system)),
                    .key = system.key,
                    .via_gateway = system.via_gateway,
                    .posts = system.posts});
  }
  return run_systems(rows);
}

std::optional<std::int64_t> run_seconds(const Platform& platform) {
  std::optional<std::string> epoch = platform.environment("SOURCE_DATE_EPOCH");
  // Only an unset variable falls back to the clock; one that is set but unusable gives nothing.
  if (!epoch) return platform.seconds_now();
  std::optional<std::int64_t> fixed = whole_number<std::int64_t>(*epoch);
  if (!fixed || *fixed > kLastEpochSecond) return std::nullopt;
  return fixed;
}

RunHistory::RunHistory(Platform& platform, const HistoryOption& option, std::int64_t run_time,
                       bool check_beside)
    : platform_(platform), option_(option), run_time_(run_time) {
  try {
    std::optional<std::string> real =
        platform.history_file(option.file, option.record, Location::kOpenHistory);
    // With no store, area_read() compares against an empty past and record() does nothing.
    if (!real) return;
    LockWait wait = report_lock_wait(platform, option.file, Location::kOpenHistory);
    store_ = open_history(*real, option.file, option.record, run_time,
                          {.seconds = wait.seconds,
                           .on_wait = wait.on_wait,
                           .stop = [&platform] { return platform.stop_requested(); },
                           .threads = check_beside ? &platform : nullptr});
  } catch (Failure& failure) {
    // A name already set is kept; the bare throw passes on this same object with the name filled
    // in.
    if (failure.file.empty()) failure.file = option.file;
    throw;
  }
}

AreaSince RunHistory::area_read(std::size_t index, const std::string& area,
                                const AreaCount& count) {
  std::string path = platform_.real_path(area);
  std::vector<RunSystem> systems = systems_of(count);
  // In the order the history reads an area's past in, so that neither is sorted again.
  std::sort(systems.begin(), systems.end(),
            [](const RunSystem& a, const RunSystem& b) { return a.identity < b.identity; });
  AreaSince since =
      store_ ? store_->since(path, systems) : compare_with_past({}, systems, run_time_);
  // Its rows are written by since(): the record needs only its path.
  areas_[index] = RunArea{.path = std::move(path)};
  return since;
}

void RunHistory::record() {
  if (!store_) return;
  if (!option_.record) return store_->check();
  RunRecord run{.time = run_time_};
  for (std::optional<RunArea>& area : areas_) {
    // Slots left empty are skipped; the others are moved from, so a second call would have no
    // paths left to record.
    if (area) run.areas.push_back(std::move(*area));
  }
  store_->record(run);
}

}  // namespace quorvane
