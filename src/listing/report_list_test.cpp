/*
 * Checks report_list() against the classic run itself: the helper class builds one area as files
 * and as a count at once, and the first test compares the report file written from the files with
 * the text made from the count. Both sides must hold the same posts, so each call that adds posts
 * updates both. The second test sets its counts directly, without a run, and compares with fixed
 * text.
 */
#include "listing/report_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/origin.h"
#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/fault_platform.h"
#include "support/random_text.h"
#include "text/number_text.h"

namespace quorvane {
namespace {

using namespace std::string_literals;
using testing::AreaBuilder;

// An area made post by post both ways: as files for the classic run, and as the count that
// a list run keeps of it (gateway and network posts apart).
class Area {
 public:
  Area& network(std::int16_t code, int posts = 1) {
    for (int i = 0; i < posts; ++i) builder_.network_post(code);
    // number_text() puts a blank before 1500, which is why the gateway text "@ 1500 Fido" below
    // gives an equal key.
    return count(number_text(code), false, posts);
  }
  Area& gateway(const std::string& text, int posts = 1) {
    for (int i = 0; i < posts; ++i) builder_.gateway_post(text);
    return count(std::string(gateway_key(text)), true, posts);
  }
  const AreaCount& counted() const { return count_; }

  /// quorvane.txt after the classic run of the area, in the test process with the
  /// system's sort.
  std::string classic_report() const {
    testing::TempDir dir;
    builder_.write(dir.path(), "AREA1");
    testing::InProcessRun run;
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a function
    // that returns a string.
    EXPECT_EQ(run.run(dir.path(), "AREA1.DAT"), 0) << run.faults().errors();
    return testing::read_file(dir.file("quorvane.txt"));
  }

 private:
  Area& count(const std::string& key, bool via_gateway, int posts) {
    count_.posts += posts;
    for (TalliedSystem& s : count_.systems) {
      // Equal keys that came by different ways stay separate here; report_list() has to merge them
      // to match the classic run's single line.
      if (s.key == key && s.via_gateway == via_gateway) {
        s.posts += posts;
        return *this;
      }
    }
    count_.systems.push_back(
        {.key = key, .via_gateway = via_gateway, .posts = std::uint64_t(posts)});
    return *this;
  }
  AreaBuilder builder_;
  AreaCount count_{.area = "AREA1.DAT", .posts = 0, .systems = {}};
};

TEST(ReportList, IsWhatTheClassicRunWritesToItsReportFile) {
  struct Case {
    const char* name;
    Area area;
  };
  testing::RandomText random(437);
  Area random_area;
  for (int i = 0; i < 400; ++i) {
    if (random.below(2) == 0) {
      // With draws from 0 to 39 the codes run from -20000 to 18883, within 16 bits, and 400 rounds
      // over so few codes repeat many keys.
      random_area.network(static_cast<std::int16_t>(random.below(40) * 997 - 20000));
    } else {
      random_area.gateway(random.text(random.below(8), "ab @:/.1 \x01\x80\xff") + " Fido\r");
    }
  }
  Case cases[] = {
      {"empty", Area()},
      {"each network", Area().network(1500, 17).network(12000, 3).network(-2071, 9).gateway(
                           "Al @1:105/42 Fido\r", 2)},
      {"a gateway key and a network key that differ",
       Area().network(1500, 4).gateway("x @1500 Fido\r", 2)},
      {"a gateway key equal to a network key: one line",
       Area().gateway("x @ 1500 Fido\r", 2).network(1500, 4)},
      {"counts at the field's edge",
       Area().network(7, 9999).network(8, 10000).gateway("@2:2/2 Fido", 10001)},
      {"control and upper bytes",
       Area().gateway("@1:\x01\x7f\xff Fido\r"s).gateway("@\x1b[2J Fido\r"s)},
      {"random", random_area},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(report_list(c.area.counted()), c.area.classic_report());
  }
}

// Beyond the old limits the lines keep their layout, the count as wide as it needs.
TEST(ReportList, CountsBeyondTheOldLimitsAreAsWideAsTheyNeed) {
  AreaCount count{.area = "BIG.DAT", .posts = 140001, .systems = {}};
  count.systems = {{.key = " 1500", .via_gateway = false, .posts = 100000},
                   {.key = " 1500", .via_gateway = true, .posts = 1},
                   {.key = "1:2/3", .via_gateway = true, .posts = 40000}};
  // The two " 1500" entries make one line, 100000 + 1 = 100001; a count too wide for its field
  // stands in full after a "%".
  EXPECT_EQ(report_list(count), testing::banner_file() +
                                    "Fido       Node 1:2/3        %40000  Posts\r\n"
                                    "VirtualNET Node  1500        %100001  Posts\r\n");
}

}  // namespace
}  // namespace quorvane
