/*
 * Joins an area's systems in one pass, with a map from count key and way to the row that holds the
 * sum, and orders positions rather than the systems themselves.
 */
#include "listing/area_rows.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "listing/classic_order.h"
#include "listing/list_totals.h"
#include "listing/listed_system.h"
#include "listing/system_address.h"

namespace quorvane {

std::vector<TalliedSystem> systems_by_address(const std::vector<TalliedSystem>& systems) {
  std::vector<TalliedSystem> joined;
  joined.reserve(systems.size());
  std::unordered_map<std::string, std::size_t> at;  // by the count key and the way
  for (const TalliedSystem& system : systems) {
    const ListedSystem row = listed_system(system);
    std::string address = system_address(row);
    if (address.empty()) {  // no address: a system of its own
      joined.push_back(system);
      continue;
    }
    std::string key = system_count_key(row);
    key += system.via_gateway ? " gateway" : " network";
    // The index is taken before the push below, so it names the row about to be added; a later
    // system of the same key adds its posts there.
    auto [it, added] = at.try_emplace(std::move(key), joined.size());
    if (!added) {
      joined[it->second].posts += system.posts;
      continue;
    }
    joined.push_back({.key = row.network == Network::kFido ? std::move(address) : system.key,
                      .via_gateway = system.via_gateway,
                      .posts = system.posts});
  }
  return joined;
}

std::vector<std::size_t> row_order(const std::vector<TalliedSystem>& systems, RowOrder order) {
  std::vector<std::size_t> positions = classic_order(systems);
  if (order == RowOrder::kPosts) {
    // The sort must be stable to keep the classic order among ties: positions 0, 5, 1 with posts
    // 2, 9, 9 become 5, 1, 0.
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
      return systems[a].posts > systems[b].posts;
    });
  }
  return positions;
}

}  // namespace quorvane
