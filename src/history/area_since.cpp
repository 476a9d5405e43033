#include "history/area_since.h"

#include <unordered_set>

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
  return "new";
}

const SystemSince* AreaSince::of(const std::string& identity) const {
  auto found = systems.find(identity);
  return found == systems.end() ? nullptr : &found->second;
}

std::vector<RunSystem> run_systems(std::span<const IdentifiedRow> rows) {
  std::vector<RunSystem> systems;
  std::unordered_map<std::string_view, std::size_t> at;
  systems.reserve(rows.size());
  at.reserve(rows.size());
  for (const IdentifiedRow& row : rows) {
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
  std::unordered_map<std::string_view, const KnownSystem*> known;
  known.reserve(past.systems.size());
  for (const KnownSystem& system : past.systems) known.emplace(system.identity, &system);
  std::unordered_set<std::string_view> listed;
  listed.reserve(now.size());
  since.systems.reserve(now.size());
  for (const RunSystem& system : now) {
    listed.insert(system.identity);
    SystemSince entry{.first_seen = run_time, .last_seen = run_time};
    auto found = known.find(system.identity);
    if (found != known.end()) {
      const KnownSystem& before = *found->second;
      entry.first_seen = before.first_seen;
      if (before.in_last_run) {
        entry.previous = before.posts;
        entry.change = system.posts > before.posts   ? Change::kUp
                       : system.posts < before.posts ? Change::kDown
                                                     : Change::kSame;
      }
    }
    since.systems.emplace(system.identity, entry);
  }
  for (const KnownSystem& system : past.systems) {
    if (!system.in_last_run || listed.contains(system.identity)) continue;
    since.gone.push_back({.key = system.key,
                          .via_gateway = system.via_gateway,
                          .since = {.first_seen = system.first_seen,
                                    .last_seen = system.last_seen,
                                    .previous = system.posts,
                                    .change = Change::kGone}});
  }
  return since;
}

}  // namespace quorvane
