#include "listing/area_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

std::vector<std::string> described(const std::vector<TalliedSystem>& systems) {
  std::vector<std::string> out;
  for (const TalliedSystem& system : systems) {
    out.push_back("[" + system.key + "] " + (system.via_gateway ? "gateway " : "network ") +
                  std::to_string(system.posts));
  }
  return out;
}

// The keys of one address join within each way the posts came, keyed by the address; a
// numbered network's keys of one node join under the first key; a key of no address, even one
// that differs only in blanks from another, stays alone.
TEST(SystemsByAddress, JoinsTheKeysOfOneAddressWithinEachWay) {
  const std::vector<TalliedSystem> systems = {
      {.key = " 1:105/42", .via_gateway = true, .posts = 1},
      {.key = " 1500", .via_gateway = false, .posts = 5},
      {.key = "01:105/042", .via_gateway = true, .posts = 2},
      {.key = "no:where", .via_gateway = true, .posts = 1},
      {.key = "1:105/42.0", .via_gateway = true, .posts = 3},
      {.key = "1:105/42@fidonet", .via_gateway = true, .posts = 4},
      {.key = "1:105/42.1", .via_gateway = true, .posts = 1},
      {.key = " 1500", .via_gateway = true, .posts = 1},
      {.key = "2.5", .via_gateway = true, .posts = 1},
      {.key = " 3", .via_gateway = true, .posts = 2},
      {.key = "no:where ", .via_gateway = true, .posts = 1},
  };
  EXPECT_EQ(
      described(systems_by_address(systems)),
      (std::vector<std::string>{"[1:105/42] gateway 10", "[ 1500] network 5",
                                "[no:where] gateway 1", "[1:105/42.1] gateway 1",
                                "[ 1500] gateway 1", "[2.5] gateway 3", "[no:where ] gateway 1"}));
  EXPECT_TRUE(systems_by_address({}).empty());
}

// Most posts first; equal counts keep the classic order, which is not the order given.
TEST(RowOrder, PostsFirstWithEqualCountsInTheClassicOrder) {
  const std::vector<TalliedSystem> systems = {
      {.key = " 7", .via_gateway = false, .posts = 2},        // VirtualNET 7
      {.key = "-2071", .via_gateway = false, .posts = 9},     // WWIVlink 2071
      {.key = "1:2/3", .via_gateway = true, .posts = 2},      // Fido
      {.key = " 12000", .via_gateway = false, .posts = 2},    // WWIVnet 2000
      {.key = " 1500", .via_gateway = false, .posts = 18},    // VirtualNET 1500
      {.key = "1:105/42", .via_gateway = true, .posts = 9}};  // Fido
  EXPECT_EQ(row_order(systems, RowOrder::kClassic), (std::vector<std::size_t>{5, 2, 0, 4, 1, 3}));
  EXPECT_EQ(row_order(systems, RowOrder::kPosts), (std::vector<std::size_t>{4, 5, 1, 2, 0, 3}));
  EXPECT_TRUE(row_order({}, RowOrder::kPosts).empty());
}

}  // namespace
}  // namespace quorvane
