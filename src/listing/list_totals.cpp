#include "listing/list_totals.h"

#include <algorithm>

#include "listing/system_address.h"

namespace quorvane {

std::string system_count_key(const ListedSystem& system) {
  std::string key(network_name(system.network));
  key += ' ';
  const std::size_t before = key.size();
  append_system_address(key, system);
  if (key.size() == before) {  // no address: the key itself, apart from every address
    key += '=';
    key += system.node;
  }
  return key;
}

std::vector<NetworkTotal> network_totals(const ListedArea& area) {
  std::vector<NetworkTotal> totals;
  for (Network network : kClassicNetworkOrder) totals.push_back({.network = network});
  std::unordered_set<std::string> counted;
  for (const ListedSystem& system : area.systems) {
    auto at =
        std::find(std::begin(kClassicNetworkOrder), std::end(kClassicNetworkOrder), system.network);
    NetworkTotal& total = totals[static_cast<std::size_t>(at - std::begin(kClassicNetworkOrder))];
    total.posts += system.posts;
    if (counted.insert(system_count_key(system)).second) ++total.systems;
  }
  std::erase_if(totals, [](const NetworkTotal& total) { return total.systems == 0; });
  return totals;
}

void TotalsTally::add(const ListedArea& area) {
  std::vector<std::string> keys;
  keys.reserve(area.systems.size());
  for (const ListedSystem& system : area.systems) keys.push_back(system_count_key(system));
  std::lock_guard lock(mutex_);
  ++areas_;
  posts_ += area.posts;
  for (std::string& key : keys) systems_.insert(std::move(key));
}

ListTotals TotalsTally::totals() const {
  std::lock_guard lock(mutex_);
  return {.areas = areas_, .posts = posts_, .systems = systems_.size()};
}

ListTotals list_totals(std::span<const ListedArea> areas) {
  TotalsTally tally;
  for (const ListedArea& area : areas) tally.add(area);
  return tally.totals();
}

}  // namespace quorvane
