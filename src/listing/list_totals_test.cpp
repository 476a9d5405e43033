#include "listing/list_totals.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace quorvane {
namespace {

ListedArea area_of(std::string name, std::vector<TalliedSystem> systems) {
  AreaCount count{.area = std::move(name), .posts = 0, .systems = std::move(systems)};
  for (const TalliedSystem& system : count.systems) count.posts += system.posts;
  return list_area(count);
}

// The areas of the table below: one node under four keys and through both ways, a point, the
// numbered networks' nodes, one of them beyond 65,535, and keys that are no address.
std::vector<ListedArea> table_of_areas() {
  return {
      area_of("A.DAT", {{.key = " 1:105/42", .via_gateway = true, .posts = 2},
                        {.key = "01:105/042", .via_gateway = true, .posts = 3},
                        {.key = " 1500", .via_gateway = false, .posts = 10},
                        {.key = " 1500", .via_gateway = true, .posts = 1},
                        {.key = "no:address", .via_gateway = true, .posts = 4},
                        {.key = "-99999", .via_gateway = true, .posts = 1}}),
      area_of("B.DAT", {{.key = "1:105/42.0", .via_gateway = true, .posts = 5},
                        {.key = "1:105/42@fidonet", .via_gateway = true, .posts = 1},
                        {.key = "1:105/42.1", .via_gateway = true, .posts = 1},
                        {.key = "-2071", .via_gateway = false, .posts = 6},
                        {.key = " 12000", .via_gateway = false, .posts = 7},
                        {.key = "no:address", .via_gateway = true, .posts = 1},
                        {.key = "no:address ", .via_gateway = true, .posts = 1},
                        {.key = "-99999", .via_gateway = true, .posts = 1}}),
      area_of("EMPTY.DAT", {}),
  };
}

TEST(NetworkTotals, EachNetworkOfAnAreaInTheClassicOrderItsSystemsCountedByAddress) {
  const std::vector<ListedArea> areas = table_of_areas();
  struct Expected {
    Network network;
    std::uint64_t systems, posts;
  };
  const std::vector<std::vector<Expected>> expected = {
      // A.DAT: the node's two keys one system, node 1500's two ways one, the key of no
      // address its own.
      {{Network::kFido, 2, 9}, {Network::kVirtualNet, 1, 11}, {Network::kWwivLink, 1, 1}},
      // B.DAT: the node and its point two systems, each key of no address its own; WWIVlink
      // before WWIVnet, as the classic lines sort them.
      {{Network::kFido, 4, 9}, {Network::kWwivLink, 2, 7}, {Network::kWwivNet, 1, 7}},
      {},
  };
  for (std::size_t a = 0; a < areas.size(); ++a) {
    SCOPED_TRACE(areas[a].area);
    const std::vector<NetworkTotal> totals = network_totals(areas[a]);
    ASSERT_EQ(totals.size(), expected[a].size());
    for (std::size_t n = 0; n < totals.size(); ++n) {
      EXPECT_EQ(totals[n].network, expected[a][n].network);
      EXPECT_EQ(totals[n].systems, expected[a][n].systems);
      EXPECT_EQ(totals[n].posts, expected[a][n].posts);
    }
  }
}

// Across areas a system counts once: the node under any of its keys, the same key of no
// address in two areas; a key of no address apart from another.
TEST(ListTotals, SystemsAreCountedOnceAcrossAreasByAddress) {
  const ListTotals totals = list_totals(table_of_areas());
  EXPECT_EQ(totals.areas, 3u);
  EXPECT_EQ(totals.posts, 21u + 23u);
  // 1:105/42, @1500.VirtualNET, "no:address", @99999.WWIVlink (a node beyond the common
  // ones), 1:105/42.1, @2071.WWIVlink, @2000.WWIVnet, "no:address ".
  EXPECT_EQ(totals.systems, 8u);
  EXPECT_EQ(list_totals({}).systems, 0u);
}

// Areas added from several threads at once give the totals that counting each system's count
// key gives: FidoNet addresses, common numbered nodes and nodes beyond them alike.
TEST(ListTotals, AreasAddedOnSeveralThreadsCountWhatTheCountKeysCount) {
  std::vector<ListedArea> areas;
  for (int a = 0; a < 64; ++a) {
    std::vector<TalliedSystem> systems;
    for (int s = 0; s < 300; ++s) {
      const int n = (a * 37 + s) % 700;
      const std::string key = s % 3 == 0   ? "1:" + std::to_string(n) + "/1"
                              : s % 3 == 1 ? " " + std::to_string(n)
                                           : "-" + std::to_string(70000 + n);
      systems.push_back({.key = key, .via_gateway = s % 3 == 0, .posts = 1});
    }
    areas.push_back(area_of("A" + std::to_string(a) + ".DAT", systems));
  }
  std::set<std::string> keys;
  std::uint64_t posts = 0;
  for (const ListedArea& area : areas) {
    posts += area.posts;
    for (const ListedSystem& system : area.systems) keys.insert(system_count_key(system));
  }
  TotalsTally tally;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t a = static_cast<std::size_t>(t); a < areas.size(); a += 4) {
        tally.add(areas[a]);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(tally.totals().areas, areas.size());
  EXPECT_EQ(tally.totals().posts, posts);
  EXPECT_EQ(tally.totals().systems, keys.size());
  EXPECT_GT(keys.size(), 1000u);
}

}  // namespace
}  // namespace quorvane
