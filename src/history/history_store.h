// The history of the runs: an SQLite database that keeps, for each area (by the real path of
// its header file), the time of its last recorded run and every system it has listed, with
// its posts then and when the area first and last listed it, and a row for each change of a
// system's posts. A run that records does so in one transaction, open from the history's
// open to the commit once its lists are whole: each area's past is read and its rows written
// as the area is counted. A run in which nothing changed adds one row for the run and none
// per system (docs/ARCHITECTURE.md, "The history").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "history/area_since.h"
#include "platform/threads.h"

namespace quorvane {

/// The version of the schema, in the database's `PRAGMA user_version`.
inline constexpr int kHistorySchema = 1;

/// How an open history waits while another run writes to it.
struct HistoryWait {
  double seconds = 0;             // how long before the run gives up (75)
  std::function<void()> on_wait;  // called once as the wait starts, if set
  std::function<bool()> stop;     // the stop key: the wait ends with Stopped
  /// Where the check of the whole file (PRAGMA quick_check) runs beside the run's reading,
  /// on a connection of its own; none: at the open.
  Threads* threads = nullptr;
};

class HistoryStore {
 public:
  virtual ~HistoryStore() = default;
  /// What the history says of this run's systems `now` in the area whose header file's real
  /// path is `path` (compare_with_past() against its past; none recorded: every system new).
  /// A run that records has its transaction open from the open, and the area's rows are
  /// written in it at once, on the connection that writes. May be called from several
  /// threads at once, each reading on a connection of its own. A failure at 501 reading, at
  /// 502 writing; a file that SQLite finds damaged or no database, at 500.
  virtual AreaSince since(const std::string& path, std::span<const RunSystem> now) = 0;
  /// Records `run` and commits the run's transaction: the areas given to since() are written
  /// already, any other is written now. A failure at 502 while the rows are written, at 503
  /// for the commit, and the history as before the run; a run that fails before records
  /// nothing (its transaction rolled back).
  virtual void record(const RunRecord& run) = 0;
  /// Waits for the check of the file, when it runs beside the run: a file that fails it is
  /// a failure at 500. record() makes it first; a run that records nothing makes it before
  /// its lists are written.
  virtual void check() = 0;
};

/// Whether this build keeps a history (a build without SQLite refuses --history).
bool history_available();

/// Opens the history database at `real_path` (made empty by the platform, or an existing
/// file), `shown` being its name as the user gave it, for the failures, for a run at
/// `run_time` (seconds since 1970). With `recording`, a new file is given the schema and the
/// database is put in WAL mode; without, nothing is written to it. A file that is not an
/// SQLite database, another program's database or a schema other than kHistorySchema is a
/// failure at 500, the file unchanged. The whole file is checked (`PRAGMA quick_check`, a
/// failure at 500) when the last run recorded is of another UTC day than `run_time`, or
/// there is none; with `wait.threads`, the check is told by check(). Any other run relies on
/// SQLite's checks of the pages it reads and writes, which fail at 500 as well.
std::unique_ptr<HistoryStore> open_history(const std::string& real_path, const std::string& shown,
                                           bool recording, std::int64_t run_time,
                                           const HistoryWait& wait);

}  // namespace quorvane
