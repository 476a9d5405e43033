// What a list tells of its systems beyond their rows: each area's networks, with how many
// systems of each post to it and how often, and the whole list's areas, posts and systems,
// each system counted once across the areas by its address (system_address()), or by its
// key where it has none.
#pragma once

#include <array>
#include <atomic>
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

/// The systems of an area, each once as system_count_key() tells them apart: most as a number
/// (a FidoNet address packed, a numbered network's node with its network), the rest by their
/// count key.
struct AreaSystems {
  std::vector<std::uint64_t> fido;      // FidoAddress::packed(), sorted, each once
  std::vector<std::uint64_t> numbered;  // the network in the top two bits, the node below
  std::vector<std::string> others;      // system_count_key(), sorted, each once
};
AreaSystems area_systems(const ListedArea& area);

struct NetworkTotal {
  Network network = Network::kFido;
  std::uint64_t systems = 0;  // counted by system_count_key()
  std::uint64_t posts = 0;
};

/// The networks that post to `area`, in the classic order, with their systems and posts;
/// `systems` its area_systems().
std::vector<NetworkTotal> network_totals(const ListedArea& area, const AreaSystems& systems);
std::vector<NetworkTotal> network_totals(const ListedArea& area);

struct ListTotals {
  std::uint64_t areas = 0;    // the areas read; one that could not be read is not counted
  std::uint64_t posts = 0;    // of the areas read
  std::uint64_t systems = 0;  // counted once across the areas, by system_count_key()
};

/// The totals of a list whose areas are added as their parts are made, on several threads at
/// once, in any order. The systems are kept once each, in shards of their own locks, so that
/// areas added at once seldom wait for each other.
class TotalsTally {
 public:
  /// Adds an area of `posts` posts whose systems are `systems` (area_systems()).
  void add(std::uint64_t posts, AreaSystems systems);
  void add(const ListedArea& area) { add(area.posts, area_systems(area)); }
  ListTotals totals() const;

 private:
  static constexpr std::size_t kShards = 16;  // shard_of() gives four bits
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_set<std::uint64_t> fido, numbered;
    std::unordered_set<std::string> others;
  };
  mutable std::mutex mutex_;  // of the counts
  std::uint64_t areas_ = 0;
  std::uint64_t posts_ = 0;
  std::array<Shard, kShards> shards_;
  // The numbered networks' nodes below kSmallNodes, the most common, one bit each, set
  // without a lock.
  static constexpr std::uint64_t kSmallNodes = 65536;
  std::array<std::atomic<std::uint64_t>, 3 * kSmallNodes / 64> small_nodes_{};
};

/// The totals of `areas`, each read.
ListTotals list_totals(std::span<const ListedArea> areas);

}  // namespace quorvane
