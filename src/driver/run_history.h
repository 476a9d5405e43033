// A run's history (--history=FILE, --no-record): the file opened by the report's rules before
// any area is read, each area's past read once the area is counted, and the run recorded in
// one transaction once its list is whole.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "driver/history_option.h"
#include "history/area_since.h"
#include "history/history_store.h"
#include "platform/platform.h"
#include "scan/area_count.h"

namespace quorvane {

class RunHistory {
 public:
  /// Opens `option.file` (500) for a run at `run_time` (seconds since 1970): made on first
  /// use when recording; with --no-record a missing file is an empty history, not made.
  /// With `check_beside`, the check of the whole file runs beside the areas' reading and
  /// is told before the record (a list run's many areas); else at the open.
  RunHistory(Platform& platform, const HistoryOption& option, std::int64_t run_time,
             bool check_beside);

  /// The history of the area named `area` (as given) whose count is `count`, against its
  /// past; what the run would record of it is kept as the `index`th area of `areas` (given
  /// to reserve(), from 0). May be called from several threads at once for different areas.
  AreaSince area_read(std::size_t index, const std::string& area, const AreaCount& count);

  /// Room for `areas` areas' records.
  void reserve(std::size_t areas) { areas_.resize(areas); }

  /// Records the areas read (those area_read() was given) in one transaction; with
  /// --no-record, only waits for the check of the file (a failure at 500 when it fails).
  void record();

 private:
  Platform& platform_;
  HistoryOption option_;
  std::int64_t run_time_;
  std::unique_ptr<HistoryStore> store_;  // none: an empty history not to be made
  std::vector<std::optional<RunArea>> areas_;
};

/// The last second of the year 9999, the last that RFC 3339 writes.
inline constexpr std::int64_t kLastEpochSecond = 253402300799;

/// The run's time in seconds since 1970: now, or what SOURCE_DATE_EPOCH fixes; nothing when
/// SOURCE_DATE_EPOCH is no such number.
std::optional<std::int64_t> run_seconds(const Platform& platform);

/// The systems of `count` as the history knows them, by identity (history_identity()).
std::vector<RunSystem> systems_of(const AreaCount& count);

}  // namespace quorvane
