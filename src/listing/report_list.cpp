/*
 * Makes the report's text in memory. The tallied systems are merged by key, the merged list is
 * turned into lines, and then positions are sorted rather than the lines themselves. Systems and
 * lines share one index, so a position finds both a line and the key its suffix is asked for.
 */
#include "listing/report_list.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "listing/classic_order.h"
#include "report/banner_text.h"

namespace quorvane {
namespace {

/// The systems as the classic tally counts them: one per key, however the posts came, in
/// the order the keys were first met.
std::vector<TalliedSystem> classic_systems(const std::vector<TalliedSystem>& systems) {
  std::vector<TalliedSystem> merged;
  // The views point into the keys of `systems`, which stay put while `merged` is filled.
  std::unordered_map<std::string_view, std::size_t> entry_of;
  merged.reserve(systems.size());
  entry_of.reserve(systems.size());
  for (const TalliedSystem& system : systems) {
    // merged.size() is the index a new key's entry will get: for keys A, B, A the third finds 0
    // and adds its posts there.
    auto [at, added] = entry_of.try_emplace(system.key, merged.size());
    if (added) {
      merged.push_back({.key = system.key, .via_gateway = false, .posts = system.posts});
    } else {
      merged[at->second].posts += system.posts;
    }
  }
  return merged;
}

}  // namespace

std::string report_list(const AreaCount& count,
                        const std::function<std::string(std::string_view key)>& suffix,
                        RowOrder order) {
  std::string out = banner_file_text(kTitle, kDateText);
  const std::vector<TalliedSystem> systems = classic_systems(count.systems);
  const ReportLines lines = classic_lines(systems);
  std::vector<std::size_t> positions = classic_order(lines);
  if (order == RowOrder::kPosts) {
    // A stable sort, since `positions` already holds the classic order that equal counts must
    // keep.
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
      return systems[a].posts > systems[b].posts;
    });
  }
  for (std::size_t i : positions) {
    out.append(lines[i]);
    if (suffix) out.append(suffix(systems[i].key));
    out.append("\r\n");
  }
  return out;
}

}  // namespace quorvane
