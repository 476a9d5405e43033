/*
 * Checks that names land in the target's directory, with or without a directory part, and that
 * maker_of recovers the process number from them.
 */
#include "platform/new_file_names.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(NewFileNames, AreMadeBesideTheFileAndGiveTheirMakerBack) {
  EXPECT_EQ(new_file_name("web/list.tsv", 4242, 7), "web/.list.tsv.quorvane-4242-7.tmp");
  EXPECT_EQ(new_file_name("list.tsv", 1, 0), ".list.tsv.quorvane-1-0.tmp");
  const std::string prefix = new_file_prefix("web/list.tsv");
  EXPECT_EQ(maker_of(".list.tsv.quorvane-4242-7.tmp", prefix), 4242u);
  EXPECT_EQ(maker_of(".list.tsv.quorvane-4294967295-0.tmp", prefix), 4294967295u);
  // Each name breaks one part of the form: number range, missing or signed number, counter, dash,
  // suffix or prefix.
  for (const char* other :
       {".list.tsv.quorvane-4294967296-0.tmp", ".list.tsv.quorvane--0.tmp",
        ".list.tsv.quorvane-12-.tmp", ".list.tsv.quorvane-12-x.tmp", ".list.tsv.quorvane-+12-0.tmp",
        ".list.tsv.quorvane-12.tmp", ".list.tsv.quorvane-12-0.tm", ".other.tsv.quorvane-12-0.tmp",
        "list.tsv"}) {
    EXPECT_EQ(maker_of(other, prefix), 0u) << other;
  }
}

}  // namespace
}  // namespace quorvane
