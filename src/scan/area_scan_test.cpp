/*
 * Checks count_area on areas built in memory. The tests mostly go through count(), which wraps the
 * builder's header and text bytes in files and scans them; the stop test calls count_area itself
 * to pass helpers. They cover the separate counting of gateway and network posts, sizes beyond the
 * classic limits, bad record fields and an early stop.
 */
#include "scan/area_scan.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "support/area_builder.h"
#include "support/failure_of.h"
#include "support/memory_file.h"

namespace quorvane {
namespace {

using testing::AreaBuilder;
using testing::MemoryFile;

AreaCount count(const AreaBuilder& area) {
  MemoryFile header(area.header()), text(area.text());
  return count_area(header, text, "AREA1.DAT");
}

// The systems as (key, via gateway) -> posts.
std::map<std::pair<std::string, bool>, std::uint64_t> systems(const AreaCount& area) {
  std::map<std::pair<std::string, bool>, std::uint64_t> got;
  for (const TalliedSystem& s : area.systems) {
    // A key and flag met twice make emplace fail, so this also checks that each system is listed
    // once.
    EXPECT_TRUE(got.emplace(std::pair(s.key, s.via_gateway), s.posts).second) << s.key;
  }
  return got;
}

TEST(CountArea, GatewayAndNetworkPostsOfEqualKeysAreTwoSystems) {
  AreaBuilder area;
  area.network_post(1500).gateway_post("Al @ 1500 Fido\r").network_post(1500);
  area.gateway_post("Bo @1:105/42 Fido\r").network_post(-2071).gateway_post("Al @ 1500 Fido");
  AreaCount got = count(area);
  EXPECT_EQ(got.area, "AREA1.DAT");
  EXPECT_EQ(got.posts, 6u);
  // The cut after "@" keeps the blank, so "Al @ 1500 Fido" gives " 1500", the same bytes as the
  // number text of network code 1500.
  std::map<std::pair<std::string, bool>, std::uint64_t> expected = {
      {{" 1500", false}, 2}, {{" 1500", true}, 2}, {{"-2071", false}, 1}, {{"1:105/42", true}, 1}};
  EXPECT_EQ(systems(got), expected);
}

TEST(CountArea, NoneOfTheClassicLimitsHolds) {
  AreaBuilder area;
  for (int i = 0; i < 40000; ++i) area.network_post(7);  // 40,000 records, a count past 32,767
  for (int i = 0; i < 20000; ++i) area.gateway_post("x @" + std::to_string(i) + ":1/1 Fido\r");
  AreaCount got = count(area);
  EXPECT_EQ(got.posts, 60000u);
  ASSERT_EQ(got.systems.size(), 20001u);  // past 5,000 systems and the 64 KB store
  EXPECT_EQ(got.systems[0].key, " 7");
  EXPECT_EQ(got.systems[0].posts, 40000u);
  EXPECT_EQ(got.systems[20000].key, "19999:1/1");
}

TEST(CountArea, EveryNetworkCodeIsASystemOfItsOwn) {
  AreaBuilder area;
  // The counter is an int so that it can pass INT16_MAX and end the loop.
  for (int code = INT16_MIN; code <= INT16_MAX; ++code)
    area.network_post(static_cast<std::int16_t>(code))
        .network_post(static_cast<std::int16_t>(code));
  AreaCount got = count(area);
  ASSERT_EQ(got.systems.size(), 65536u);
  for (const TalliedSystem& s : got.systems) ASSERT_EQ(s.posts, 2u) << s.key;
  // Codes are posted in ascending order and systems keep the order they were first met in, so the
  // highest comes last.
  EXPECT_EQ(got.systems.back().key, " 32767");
}

TEST(CountArea, ARecordsFieldsFailAsInTheClassicRun) {
  // The record cut to 100 bytes still holds its sender at offset 8, so it counts as a gateway
  // post, but not its text position at offset 173. The length 40,000 is past the 16-bit maximum of
  // 32,767.
  const std::tuple<const char*, AreaBuilder, int, Location> cases[] = {
      {"a short final gateway record",
       AreaBuilder().network_post(1).raw_record(
           testing::header_record("FIDO GATEWAY", 0).substr(0, 100)),
       code::kOutOfDomain, Location::kReadInt32Field},
      {"a text length past 16 bits", AreaBuilder().gateway_post_at(1, 40000), code::kOverflow,
       Location::kLengthRange},
      {"the lowest text position", AreaBuilder().gateway_post_at(INT32_MIN, 10), code::kOverflow,
       Location::kPositionRange},
  };
  for (const auto& [what, area, failure_code, location] : cases) {
    SCOPED_TRACE(what);
    std::optional<Failure> f = testing::failure_of([&] { count(area); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->code, failure_code);
    EXPECT_EQ(f->location, location);
  }
}

// A list run's stop key is asked as the scan goes, so that one large area does not hold it:
// after the 65,536th record at the latest.
TEST(CountArea, TheStopKeyEndsTheScanOfALargeArea) {
  AreaBuilder area;
  for (int i = 0; i < 70000; ++i) area.network_post(7);
  MemoryFile header(area.header()), text(area.text());
  int asked = 0;
  ScanHelpers helpers;
  helpers.stop_requested = [&asked] { return ++asked == 1; };
  EXPECT_THROW(count_area(header, text, "AREA1.DAT", helpers), Stopped);
  EXPECT_EQ(asked, 1);
  // The header is read front to back without repositioning, so the second scan needs an unread
  // file.
  MemoryFile again(area.header());
  // The count goes on from 1, so this never asks for a stop and the scan must reach the last
  // record.
  helpers.stop_requested = [&asked] { return ++asked < 0; };
  EXPECT_EQ(count_area(again, text, "AREA1.DAT", helpers).posts, 70000u);
}

}  // namespace
}  // namespace quorvane
