// The table of systems across areas: one row per network and node whatever order the areas
// come in, posts and areas added up, the first seen first among equal counts, the name seen
// first kept, and a table that grows past its index's first size.
#include "listing/across_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace quorvane {
namespace {

using Shown = std::tuple<Network, std::string, std::string, std::uint64_t, std::size_t>;

std::vector<Shown> shown(const AcrossTable& table) {
  std::vector<Shown> out;
  for (const AcrossEntry& e : table.rows()) {
    out.emplace_back(e.network, std::string(e.node), std::string(e.name), e.posts, e.areas);
  }
  return out;
}

struct Sighting {
  Network network;
  std::string node, name;
  std::uint64_t posts;
  SeenAt seen;
};

void add(AcrossTable& table, const Sighting& s) {
  table.add(s.network, s.node, AcrossTable::hash_of(s.network, s.node), s.name, s.posts, s.seen);
}

TEST(AcrossTable, RowsAreTheSameWhateverOrderTheAreasComeIn) {
  // Area 0: 1:105/42 (3 posts, unnamed), VirtualNET 1500 (2); area 1: 1:105/42 (1, named),
  // WWIVnet 1500 (4: another network, another row); area 2: VirtualNET 1500 (2, named).
  const std::vector<Sighting> sightings = {
      {Network::kFido, "1:105/42", "", 3, {0, 0}},
      {Network::kVirtualNet, "@1500.VirtualNET", "", 2, {0, 1}},
      {Network::kFido, "1:105/42", "The Answer", 1, {1, 0}},
      {Network::kWwivNet, "@1500.VirtualNET", "", 4, {1, 1}},
      {Network::kVirtualNet, "@1500.VirtualNET", "Amber", 2, {2, 0}},
      {Network::kVirtualNet, "@1500.VirtualNET", "Later", 0, {3, 0}},
  };
  const std::vector<Shown> expected = {
      {Network::kFido, "1:105/42", "The Answer", 4, 2},
      {Network::kVirtualNet, "@1500.VirtualNET", "Amber", 4, 3},
      {Network::kWwivNet, "@1500.VirtualNET", "", 4, 1},
  };
  for (const std::vector<std::size_t>& order :
       {std::vector<std::size_t>{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {4, 2, 5, 0, 3, 1}}) {
    AcrossTable table;
    for (std::size_t i : order) add(table, sightings[i]);
    EXPECT_EQ(table.size(), 3u);
    // Equal counts in the order first seen: 1:105/42 at (0, 0), VirtualNET at (0, 1),
    // WWIVnet at (1, 1).
    EXPECT_EQ(shown(table), expected) << order[0] << order[1] << order[2];
  }
}

TEST(AcrossTable, KeysOfOneAddressInOneAreaCountOneArea) {
  // Area 0 lists 1:105/42 under two keys, the first without a name: posts added, one area,
  // the name of the area's first row kept (none), so that area 1's name is the one shown.
  AcrossTable table;
  add(table, {Network::kFido, "1:105/42", "", 3, {0, 0}});
  add(table, {Network::kFido, "1:105/42", "Later Key", 2, {0, 4}});
  add(table, {Network::kFido, "1:105/42", "The Answer", 1, {1, 2}});
  add(table, {Network::kFido, "1:105/42", "", 1, {1, 3}});
  EXPECT_EQ(shown(table), (std::vector<Shown>{{Network::kFido, "1:105/42", "The Answer", 7, 2}}));
}

TEST(AcrossTable, TheRowsOfSeveralTablesStandInOneOrder) {
  // Systems of their own in each table: most posts first, ties by where they were first
  // seen, whichever table holds them.
  std::array<AcrossTable, 3> tables;
  add(tables[0], {Network::kFido, "1:1/1", "", 2, {1, 0}});
  add(tables[1], {Network::kFido, "1:1/2", "Two", 2, {0, 3}});
  add(tables[2], {Network::kWwivNet, "@5.WWIVnet", "", 7, {2, 0}});
  add(tables[0], {Network::kFido, "1:1/3", "", 1, {0, 0}});
  add(tables[1], {Network::kFido, "1:1/4", "", 2, {0, 5}});
  std::vector<Shown> got;
  for (const AcrossEntry& e : AcrossTable::rows_of(tables)) {
    got.emplace_back(e.network, std::string(e.node), std::string(e.name), e.posts, e.areas);
  }
  EXPECT_EQ(got, (std::vector<Shown>{{Network::kWwivNet, "@5.WWIVnet", "", 7, 1},
                                     {Network::kFido, "1:1/2", "Two", 2, 1},
                                     {Network::kFido, "1:1/4", "", 2, 1},
                                     {Network::kFido, "1:1/1", "", 2, 1},
                                     {Network::kFido, "1:1/3", "", 1, 1}}));
  EXPECT_TRUE(AcrossTable::rows_of({}).empty());
}

TEST(AcrossTable, ManySystemsEachKeepTheirOwnRow) {
  AcrossTable table;
  for (int area = 0; area < 3; ++area) {
    for (int node = 0; node < 5000; ++node) {
      add(table, {Network::kWwivLink,
                  "@" + std::to_string(node) + ".WWIVlink",
                  "",
                  1,
                  {static_cast<std::size_t>(area), static_cast<std::size_t>(node)}});
    }
  }
  add(table, {Network::kWwivLink, "@4999.WWIVlink", "", 10, {3, 0}});
  ASSERT_EQ(table.size(), 5000u);
  const std::vector<AcrossEntry> rows = table.rows();
  EXPECT_EQ(rows.front().node, "@4999.WWIVlink");
  EXPECT_EQ(rows.front().posts, 13u);
  EXPECT_EQ(rows.front().areas, 4u);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].node, "@" + std::to_string(i - 1) + ".WWIVlink");
    EXPECT_EQ(rows[i].posts, 3u);
    EXPECT_EQ(rows[i].areas, 3u);
  }
}

}  // namespace
}  // namespace quorvane
