#include "nodelist/pointlist_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/node_lists.h"

namespace quorvane {
namespace {

using testing::checked_list;
using testing::crlf_lines;

// Two bosses; a point line before any boss (line 3), a boss that is no address (line 8) and
// the point under it (line 9), a line with too few fields (line 11).
const std::string kPointlist = checked_list(crlf_lines({
    ";S Points of two nodes",
    ",9,Orphan_Point,Nowhere,Nobody,-Unpublished-,300,",
    "Boss,2:250/1200",
    ",15,Fifteen,Richmond_UK,Point_Keeper,-Unpublished-,9600,",
    "Pvt,16,Sixteen,Kew_UK,Quiet_Keeper,-Unpublished-,9600,",
    "Point,17,Seventeen,Ealing_UK,Other_Keeper,44-555-0017,9600,",
    "Boss,2:250/x",
    ",18,Lost_Point,Nowhere,Nobody,-Unpublished-,300,",
    "Boss,2:240/5@fidonet",
    ",1,Too_Few",
    ",2,Two,Berlin,Point_Two,-Unpublished-,300,",
}));

TEST(PointlistReader, PointsBelongToTheBossBeforeThem) {
  Directory directory;
  for (const char* key : {"2:250/1200.15", "2:250/1200.16", "2:250/1200.17", "2:250/1200.9",
                          "2:250/1200.18", "2:240/5.2", "2:240/5.1", "2:240/5.3"}) {
    directory.want_fido_key(key);
  }
  PointlistReader reader(directory);
  for (std::size_t at = 0; at < kPointlist.size(); at += 11) {
    reader.feed(std::string_view(kPointlist).substr(at, 11));
  }
  ListSummary summary = reader.finish();
  const struct {
    std::string key, status, shown;
  } cases[] = {
      {"2:250/1200.15", "listed", "Fifteen, Richmond UK"},
      {"2:250/1200.16", "pvt", "Sixteen, Kew UK"},
      {"2:250/1200.17", "listed", "Seventeen, Ealing UK"},
      {"2:250/1200.9", "unlisted", ""},   // before any boss
      {"2:250/1200.18", "unlisted", ""},  // under a boss that is no address
      {"2:240/5.2", "listed", "Two, Berlin"},
      {"2:240/5.1", "unlisted", ""},
      {"2:240/5.3", "unlisted", ""},  // the boss node itself is no entry of a pointlist
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Lookup lookup = directory.look_up_fido_key(c.key);
    EXPECT_EQ(lookup.status, c.status);
    EXPECT_EQ(lookup.entry ? name_and_location(*lookup.entry) : "", c.shown);
  }
  EXPECT_EQ(summary.kind, ListKind::kPointlist);
  EXPECT_EQ(summary.check, CheckValue::kMatched);
  EXPECT_EQ(summary.skipped_lines, 4u);
  EXPECT_EQ(summary.first_skipped_line, 3u);
  EXPECT_EQ(summary.entries_held, 4u);
}

TEST(PointlistReader, APointlistWithoutACheckValueHasNone) {
  Directory directory;
  directory.want_fido_key("2:250/1200.15");
  PointlistReader reader(directory);
  reader.feed("Boss,2:250/1200\r\n,15,Fifteen,Richmond_UK,A,-Unpublished-,9600,\r\n");
  ListSummary summary = reader.finish();
  EXPECT_EQ(summary.check, CheckValue::kNone);
  EXPECT_EQ(summary.entries_held, 1u);
}

}  // namespace
}  // namespace quorvane
