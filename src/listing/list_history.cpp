/*
 * Joins an area's rows with what its history holds of them. add_history() runs the whole path:
 * rows present are looked up by identity and marked, then the gone systems are made into rows and
 * appended.
 */
#include "listing/list_history.h"

#include <cstdint>

#include "listing/classic_order.h"
#include "listing/system_address.h"
#include "text/utc_time.h"

namespace quorvane {

std::string history_identity(const ListedSystem& row) {
  std::string address = system_address(row);
  return address.empty() ? row.node : address;
}

const std::string& history_time(std::int64_t seconds) {
  constexpr int kKept = 4;
  thread_local std::int64_t kept_seconds[kKept] = {INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN};
  thread_local std::string kept_text[kKept];
  thread_local int next = 0;
  for (int k = 0; k < kKept; ++k) {
    if (kept_seconds[k] == seconds) return kept_text[k];
  }
  // The four slots are refilled in turn, whatever was used last: after times a, b, c and d, a new
  // time e takes the slot of a.
  const int k = next;
  next = (next + 1) % kKept;
  kept_seconds[k] = seconds;
  kept_text[k] = rfc3339_utc(seconds);
  return kept_text[k];
}

std::vector<ListedSystem> gone_rows(const AreaSince& since) {
  std::vector<TalliedSystem> gone;
  gone.reserve(since.gone.size());
  for (const GoneSystem& system : since.gone) {
    gone.push_back({.key = system.key, .via_gateway = system.via_gateway, .posts = 0});
  }
  std::vector<ListedSystem> rows;
  rows.reserve(gone.size());
  // gone was filled in the order of since.gone, so one index serves both.
  for (std::size_t i : classic_order(gone)) {
    rows.push_back(listed_system(gone[i]));
    rows.back().since = since.gone[i].since;
  }
  return rows;
}

void mark_since(std::span<ListedSystem> rows, const AreaSince& since) {
  for (ListedSystem& row : rows) {
    if (const SystemSince* found = since.of(history_identity(row))) row.since = *found;
  }
}

// Adds rows of 0 posts, so a caller that counts only posting systems must count before this call,
// as JsonWriter does.
void add_history(ListedArea& area, const AreaSince& since) {
  mark_since(area.systems, since);
  std::vector<ListedSystem> gone = gone_rows(since);
  area.systems.insert(area.systems.end(), gone.begin(), gone.end());
  if (since.previous_run) area.previous_run = rfc3339_utc(*since.previous_run);
}

}  // namespace quorvane
