/*
 * Checks the comparison of a run with an area's past, and the folding of rows that comes before
 * it, on plain values with no history file. The first two tests go through compare_with_past() and
 * look systems up with of(), one with a past that holds a case for each kind of change, the other
 * with none. The last calls run_systems() alone.
 */
#include "history/area_since.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// One past and one run cover all five changes together, so the walk over both sides also has to
// step past matched, unmatched and leftover systems.
TEST(AreaSince, EachSystemAgainstTheAreasLastRun) {
  const AreaPast past{.last_run = 200,
                      .systems = {
                          {.identity = "a",
                           .key = "a",
                           .posts = 2,
                           .first_seen = 100,
                           .last_seen = 200,
                           .in_last_run = true},
                          {.identity = "b",
                           .key = "b",
                           .posts = 5,
                           .first_seen = 100,
                           .last_seen = 200,
                           .in_last_run = true},
                          {.identity = "c",
                           .key = "c",
                           .posts = 1,
                           .first_seen = 150,
                           .last_seen = 200,
                           .in_last_run = true},
                          // Listed once, then gone before the last run: back, it is new again.
                          {.identity = "d",
                           .key = "d",
                           .posts = 9,
                           .first_seen = 50,
                           .last_seen = 100,
                           .in_last_run = false},
                          {.identity = "g",
                           .key = "old key",
                           .via_gateway = true,
                           .posts = 4,
                           .first_seen = 120,
                           .last_seen = 200,
                           .in_last_run = true},
                      }};
  // Against the past, a stays at 2, b rises from 5 to 7, c falls from 1 to 0, d returns, e is
  // unknown and g is missing. A system with zero posts is still listed, so c is down and not gone.
  const std::vector<RunSystem> now = {{.identity = "a", .key = "a", .posts = 2},
                                      {.identity = "b", .key = "b", .posts = 7},
                                      {.identity = "c", .key = "c", .posts = 0},
                                      {.identity = "d", .key = "d", .posts = 1},
                                      {.identity = "e", .key = "e", .posts = 3}};
  AreaSince since = compare_with_past(past, now, 300);
  EXPECT_EQ(since.previous_run, 200);
  struct Row {
    std::string identity;
    std::int64_t first_seen;
    std::optional<std::uint64_t> previous;
    Change change;
  };
  // For d the first time stays 50 though it counts as new, and its old 9 posts are not given as
  // previous; e starts at the run's own time, 300.
  for (const Row& row : std::vector<Row>{{"a", 100, 2, Change::kSame},
                                         {"b", 100, 5, Change::kUp},
                                         {"c", 150, 1, Change::kDown},
                                         {"d", 50, std::nullopt, Change::kNew},
                                         {"e", 300, std::nullopt, Change::kNew}}) {
    SCOPED_TRACE(row.identity);
    const SystemSince* found = since.of(row.identity);
    // Ends the test on a null pointer, since the lines below read through it.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->first_seen, row.first_seen);
    EXPECT_EQ(found->last_seen, 300);
    EXPECT_EQ(found->previous, row.previous);
    // Compared by name, so that a mismatch prints words and change_name() is exercised too.
    EXPECT_EQ(change_name(found->change), change_name(row.change));
  }
  // A gone system is found in `gone` alone, not through of().
  EXPECT_EQ(since.of("g"), nullptr);
  ASSERT_EQ(since.gone.size(), 1u);
  EXPECT_EQ(since.gone[0].key, "old key");
  EXPECT_TRUE(since.gone[0].via_gateway);
  EXPECT_EQ(since.gone[0].since.first_seen, 120);
  // Stays at 200, the last run that listed it, where the systems of this run have 300.
  EXPECT_EQ(since.gone[0].since.last_seen, 200);
  EXPECT_EQ(since.gone[0].since.previous, 4u);
  EXPECT_EQ(since.gone[0].since.change, Change::kGone);
}

// The empty past has no last run, so the lone system gets the run's time, 9, as its first.
TEST(AreaSince, WithNoRunBeforeEverySystemIsNewAndNoneIsGone) {
  AreaSince since = compare_with_past(
      {}, std::vector<RunSystem>{{.identity = "a", .key = "a", .via_gateway = false, .posts = 1}},
      9);
  EXPECT_FALSE(since.previous_run);
  ASSERT_NE(since.of("a"), nullptr);
  EXPECT_EQ(since.of("a")->change, Change::kNew);
  EXPECT_EQ(since.of("a")->first_seen, 9);
  EXPECT_TRUE(since.gone.empty());
}

// Rows of one identity (a key with a point ".0", network and gateway posts of one node) are
// one system, its posts their sum, its key the first row's.
TEST(AreaSince, RowsOfOneIdentityAreOneSystem) {
  // The two rows of 1:2/3 stand apart, with another system between them, so the sum of 2 and 4
  // shows that rows need not be neighbours to be joined.
  const std::vector<IdentifiedRow> rows = {{.identity = "1:2/3", .key = "1:2/3", .posts = 2},
                                           {.identity = "@5.VirtualNET", .key = " 5", .posts = 1},
                                           {.identity = "1:2/3", .key = "1:2/3.0", .posts = 4}};
  std::vector<RunSystem> systems = run_systems(rows);
  ASSERT_EQ(systems.size(), 2u);
  // Systems come out in the order their identities first appear in the rows, which the indexes
  // here depend on.
  EXPECT_EQ(systems[0].identity, "1:2/3");
  EXPECT_EQ(systems[0].key, "1:2/3");
  EXPECT_EQ(systems[0].posts, 6u);
  EXPECT_EQ(systems[1].posts, 1u);
}

}  // namespace
}  // namespace quorvane
