// What a list tells of its systems beyond their rows: each area's networks, with how many
// systems of each post to it and how often, and the whole list's areas, posts and systems,
// each system counted once across the areas by its address (system_address()), or by its
// key where it has none.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "listing/listed_area.h"

namespace quorvane {

/// The networks in the classic order, the byte order of their names, in which the classic
/// report lines that begin with them are sorted: Fido, VirtualNET, WWIVlink, WWIVnet.
inline constexpr Network kClassicNetworkOrder[] = {Network::kFido, Network::kVirtualNet,
                                                   Network::kWwivLink, Network::kWwivNet};

/// What `system` is counted as across rows and areas: its network and address, or its network
/// and key where the key is no address. A node's network and gateway rows count as one.
std::string system_count_key(const ListedSystem& system);

struct NetworkTotal {
  Network network = Network::kFido;
  std::uint64_t systems = 0;  // counted by system_count_key()
  std::uint64_t posts = 0;
};

/// The networks that post to `area`, in the classic order, with their systems and posts.
std::vector<NetworkTotal> network_totals(const ListedArea& area);

struct ListTotals {
  std::uint64_t areas = 0;    // the areas read; one that could not be read is not counted
  std::uint64_t posts = 0;    // of the areas read
  std::uint64_t systems = 0;  // counted once across the areas, by system_count_key()
};

/// The totals of a list whose areas are added as their parts are made, on several threads at
/// once, in any order.
class TotalsTally {
 public:
  void add(const ListedArea& area);
  ListTotals totals() const;

 private:
  mutable std::mutex mutex_;
  std::uint64_t areas_ = 0;
  std::uint64_t posts_ = 0;
  std::unordered_set<std::string> systems_;
};

/// The totals of `areas`, each read.
ListTotals list_totals(std::span<const ListedArea> areas);

}  // namespace quorvane
