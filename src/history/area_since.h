// What an area's history says of a run: for each system listed, when the area first and
// last listed it and how its posts moved since the area's previous run; and the systems that
// run listed but this one does not. Made from plain values, before anything is recorded.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvane {

/// A system as an area's history knows it.
struct KnownSystem {
  std::string identity;  // its address, or its key where it has none
  std::string key;       // the key it was last listed under, for a row of it once it is gone
  bool via_gateway = false;
  std::uint64_t posts = 0;      // in the last run of the area that listed it
  std::int64_t first_seen = 0;  // the first run of the area that listed it
  std::int64_t last_seen = 0;   // the last run of the area that listed it
  bool in_last_run = false;     // listed in the area's last recorded run
};

/// One area's history before a run: the time of its last recorded run (none: never recorded)
/// and the systems it has listed.
struct AreaPast {
  std::optional<std::int64_t> last_run{};
  std::vector<KnownSystem> systems{};
};

/// One system of an area in this run: every row of one identity taken together.
struct RunSystem {
  std::string identity;
  std::string key;  // the first row's key
  bool via_gateway = false;
  std::uint64_t posts = 0;
};

/// One area of a run, by the real path of its header file.
struct RunArea {
  std::string path;
  std::vector<RunSystem> systems{};
};

/// What a run records: its time and the areas read.
struct RunRecord {
  std::int64_t time = 0;
  std::vector<RunArea> areas{};
};

enum class Change { kNew, kUp, kDown, kSame, kGone };

/// "new", "up", "down", "same", "gone".
std::string_view change_name(Change change);

/// A system's history as this run's list shows it.
struct SystemSince {
  std::int64_t first_seen = 0;
  std::int64_t last_seen = 0;
  std::optional<std::uint64_t> previous{};  // its posts in the area's previous run, if listed
  Change change = Change::kNew;
};

/// A system the area's previous run listed and this one does not.
struct GoneSystem {
  std::string key;
  bool via_gateway = false;
  SystemSince since{};
};

/// One area's history as this run's list shows it.
struct AreaSince {
  std::optional<std::int64_t> previous_run{};
  /// This run's systems by identity, in byte order (one array: nothing to free but it).
  std::vector<std::pair<std::string, SystemSince>> systems{};
  std::vector<GoneSystem> gone{};  // by identity

  /// The history of the system `identity` of this run; nullptr for one this run did not list.
  const SystemSince* of(const std::string& identity) const;
};

/// The systems of `rows` (identity and posts of each row, in the rows' order) taken together
/// by identity: one RunSystem per identity, its posts the sum, its key the first row's.
struct IdentifiedRow {
  std::string identity;
  std::string_view key;
  bool via_gateway = false;
  std::uint64_t posts = 0;
};
std::vector<RunSystem> run_systems(std::span<const IdentifiedRow> rows);

/// The positions of `items` in the byte order of their `identity` (none equal).
template <class Item>
std::vector<std::size_t> by_identity(std::span<const Item> items);

/// This run's systems `now` (one per identity) against the area's `past`, the run at
/// `run_time`: first_seen is the first run that listed a system (this one for one never seen
/// before), last_seen this run's time; `previous` and the change against the area's last run
/// (every system new when it has none); and the systems that run listed but `now` does not,
/// gone, with their own first and last times and their posts then as `previous`.
AreaSince compare_with_past(const AreaPast& past, std::span<const RunSystem> now,
                            std::int64_t run_time);

}  // namespace quorvane
