/*
 * Compares an area's systems now with those its history knows, in memory alone. run_systems()
 * first folds rows into one system per identity; compare_with_past() then walks both sides in
 * identity order, which also leaves its result sorted for the binary search in of().
 */
#include "history/area_since.h"

#include <algorithm>
#include <numeric>

namespace quorvane {

std::string_view change_name(Change change) {
  switch (change) {
    case Change::kNew:
      return "new";
    case Change::kUp:
      return "up";
    case Change::kDown:
      return "down";
    case Change::kSame:
      return "same";
    case Change::kGone:
      return "gone";
  }
  // Reached only by a value that is none of the enumerators.
  return "new";
}

// Relies on `systems` being sorted by identity; the pointer goes stale once that vector changes or
// is destroyed.
const SystemSince* AreaSince::of(const std::string& identity) const {
  auto found = std::lower_bound(
      systems.begin(), systems.end(), identity,
      [](const auto& entry, const std::string& wanted) { return entry.first < wanted; });
  return found != systems.end() && found->first == identity ? &found->second : nullptr;
}

// Sorts positions rather than items, so the caller's span stays untouched and no strings are
// moved.
template <class Item>
std::vector<std::size_t> by_identity(std::span<const Item> items) {
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  auto before = [&items](std::size_t a, std::size_t b) {
    return items[a].identity < items[b].identity;
  };
  // The history reads an area's systems in this order already.
  if (!std::is_sorted(order.begin(), order.end(), before))
    std::sort(order.begin(), order.end(), before);
  return order;
}
// The template's body is in this file, so an item type used elsewhere needs its own line here to
// link.
template std::vector<std::size_t> by_identity(std::span<const KnownSystem>);
template std::vector<std::size_t> by_identity(std::span<const RunSystem>);

std::vector<RunSystem> run_systems(std::span<const IdentifiedRow> rows) {
  std::vector<RunSystem> systems;
  // Maps an identity to its index in `systems`; the keys view the strings of `rows`, which stay
  // put during the loop.
  std::unordered_map<std::string_view, std::size_t> at;
  systems.reserve(rows.size());
  at.reserve(rows.size());
  for (const IdentifiedRow& row : rows) {
    // Rows a, b, a with 2, 1 and 4 posts give a at index 0 with 6 and b at index 1 with 1; a later
    // row adds only its posts.
    auto [where, added] = at.try_emplace(row.identity, systems.size());
    if (added) {
      systems.push_back({.identity = row.identity,
                         .key = std::string(row.key),
                         .via_gateway = row.via_gateway,
                         .posts = row.posts});
    } else {
      systems[where->second].posts += row.posts;
    }
  }
  return systems;
}

AreaSince compare_with_past(const AreaPast& past, std::span<const RunSystem> now,
                            std::int64_t run_time) {
  AreaSince since{.previous_run = past.last_run};
  const std::span<const KnownSystem> known(past.systems);
  const std::vector<std::size_t> run_order = by_identity(now);
  const std::vector<std::size_t> known_order = by_identity(known);
  auto gone = [&since](const KnownSystem& system) {
    // A system already missing from the last run was gone before this one, so it is not told
    // again.
    if (!system.in_last_run) return;
    since.gone.push_back({.key = system.key,
                          .via_gateway = system.via_gateway,
                          .since = {.first_seen = system.first_seen,
                                    .last_seen = system.last_seen,
                                    .previous = system.posts,
                                    .change = Change::kGone}});
  };
  since.systems.reserve(now.size());
  std::size_t k = 0;
  for (std::size_t n : run_order) {
    const RunSystem& system = now[n];
    // Known systems sorting before this one have no match in the run. With a, b, g known and b, e
    // now, a goes here, b matches, e is new, and g is left to the loop at the end.
    while (k < known_order.size() && known[known_order[k]].identity < system.identity)
      gone(known[known_order[k++]]);
    // Starts as a new system, Change::kNew by default, and stays so unless the past knows it.
    SystemSince entry{.first_seen = run_time, .last_seen = run_time};
    if (k < known_order.size() && known[known_order[k]].identity == system.identity) {
      const KnownSystem& before = known[known_order[k++]];
      entry.first_seen = before.first_seen;
      // A system that skipped the last run keeps its old first_seen but has no previous count, so
      // it remains new.
      if (before.in_last_run) {
        entry.previous = before.posts;
        entry.change = system.posts > before.posts   ? Change::kUp
                       : system.posts < before.posts ? Change::kDown
                                                     : Change::kSame;
      }
    }
    since.systems.emplace_back(system.identity, entry);
  }
  while (k < known_order.size()) gone(known[known_order[k++]]);
  return since;
}

}  // namespace quorvane
