#include "listing/list_totals.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <optional>

#include "listing/system_address.h"
#include "nodelist/fido_address.h"

namespace quorvane {
namespace {

std::size_t network_index(Network network) {
  auto at = std::find(std::begin(kClassicNetworkOrder), std::end(kClassicNetworkOrder), network);
  return static_cast<std::size_t>(at - std::begin(kClassicNetworkOrder));
}

// A numbered network's node text as a number, when it is digits alone, few enough to leave
// the top two bits free.
std::optional<std::uint64_t> node_number(std::string_view node) {
  if (node.empty() || node.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : node) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

template <typename T>
void sort_unique(std::vector<T>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The network of a count key: the name it begins with.
std::size_t network_of_key(std::string_view key) {
  for (std::size_t i = 0; i < std::size(kClassicNetworkOrder); ++i) {
    const std::string_view name = network_name(kClassicNetworkOrder[i]);
    if (key.size() > name.size() && key.starts_with(name) && key[name.size()] == ' ') return i;
  }
  return 0;
}

// The shard of a value: its bits mixed (Fibonacci hashing), as packed addresses differ most
// in bits that a plain remainder would not see.
std::size_t shard_of(std::uint64_t value) {
  return static_cast<std::size_t>((value * 0x9e3779b97f4a7c15u) >> 60);
}

}  // namespace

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

AreaSystems area_systems(const ListedArea& area) {
  AreaSystems systems;
  for (const ListedSystem& system : area.systems) {
    if (system.network == Network::kFido) {
      if (std::optional<FidoAddress> address = address_of_key(system.node)) {
        systems.fido.push_back(address->packed());
        continue;
      }
    } else if (std::optional<std::uint64_t> node = node_number(system.node)) {
      systems.numbered.push_back(std::uint64_t{network_index(system.network)} << 62 | *node);
      continue;
    }
    systems.others.push_back(system_count_key(system));
  }
  sort_unique(systems.fido);
  sort_unique(systems.numbered);
  sort_unique(systems.others);
  return systems;
}

std::vector<NetworkTotal> network_totals(const ListedArea& area) {
  return network_totals(area, area_systems(area));
}

std::vector<NetworkTotal> network_totals(const ListedArea& area, const AreaSystems& systems) {
  std::vector<NetworkTotal> totals;
  for (Network network : kClassicNetworkOrder) totals.push_back({.network = network});
  for (const ListedSystem& system : area.systems) {
    totals[network_index(system.network)].posts += system.posts;
  }
  totals[network_index(Network::kFido)].systems += systems.fido.size();
  for (std::uint64_t node : systems.numbered) ++totals[node >> 62].systems;
  for (const std::string& key : systems.others) ++totals[network_of_key(key)].systems;
  std::erase_if(totals, [](const NetworkTotal& total) { return total.systems == 0; });
  return totals;
}

void TotalsTally::add(std::uint64_t posts, AreaSystems systems) {
  {
    std::lock_guard lock(mutex_);
    ++areas_;
    posts_ += posts;
  }
  // Each shard takes its share of the area's systems under its own lock.
  std::array<std::vector<std::uint64_t>, kShards> fido, numbered;
  std::array<std::vector<std::string>, kShards> others;
  for (std::uint64_t value : systems.fido) fido[shard_of(value)].push_back(value);
  for (std::uint64_t value : systems.numbered) {
    const std::uint64_t network = value >> 62, node = value & ~(std::uint64_t{3} << 62);
    if (network == 0 || node >= kSmallNodes) {
      numbered[shard_of(value)].push_back(value);
      continue;
    }
    const std::uint64_t bit = (network - 1) * kSmallNodes + node;
    // Looked at before it is set: once the common nodes are in, the words are only read, and
    // the threads do not take their cache lines from each other.
    std::atomic<std::uint64_t>& word = small_nodes_[bit / 64];
    const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
    if ((word.load(std::memory_order_relaxed) & mask) == 0)
      word.fetch_or(mask, std::memory_order_relaxed);
  }
  for (std::string& key : systems.others)
    others[shard_of(std::hash<std::string>{}(key))].push_back(std::move(key));
  for (std::size_t s = 0; s < kShards; ++s) {
    if (fido[s].empty() && numbered[s].empty() && others[s].empty()) continue;
    Shard& shard = shards_[s];
    std::lock_guard lock(shard.mutex);
    shard.fido.insert(fido[s].begin(), fido[s].end());
    shard.numbered.insert(numbered[s].begin(), numbered[s].end());
    for (std::string& key : others[s]) shard.others.insert(std::move(key));
  }
}

ListTotals TotalsTally::totals() const {
  ListTotals totals;
  {
    std::lock_guard lock(mutex_);
    totals.areas = areas_;
    totals.posts = posts_;
  }
  for (const std::atomic<std::uint64_t>& word : small_nodes_) {
    totals.systems += static_cast<std::uint64_t>(std::popcount(word.load()));
  }
  for (const Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    totals.systems += shard.fido.size() + shard.numbered.size() + shard.others.size();
  }
  return totals;
}

ListTotals list_totals(std::span<const ListedArea> areas) {
  TotalsTally tally;
  for (const ListedArea& area : areas) tally.add(area);
  return tally.totals();
}

}  // namespace quorvane
