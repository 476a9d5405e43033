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

// A NAME of up to 255 bytes gives new names of at most 255 bytes, whatever the process and
// the number; long names alike but for their ends get names apart, each found by its prefix.
TEST(NewFileNames, FitIn255BytesWhateverTheNamesLength) {
  const std::string alike(230, 'a');
  const std::string accented = std::string(208, 'x') + "\xc3\xa9" + std::string(45, 'y');
  for (const std::string& name :
       {std::string(255, 'n'), alike + "1", alike + "2", accented, std::string(226, 'k')}) {
    std::string made = new_file_name("web/" + name, 4294967295u, 999);
    ASSERT_TRUE(made.starts_with("web/."));
    EXPECT_LE(made.size() - 4, 255u) << name;
    EXPECT_EQ(maker_of(made.substr(4), new_file_prefix(name)), 4294967295u) << name;
  }
  EXPECT_EQ(new_file_prefix(std::string(226, 'k')), "." + std::string(226, 'k') + ".quorvane-");
  EXPECT_NE(new_file_prefix(alike + "1"), new_file_prefix(alike + "2"));
  // Cut between whole characters: the accented letter that the cut would split goes whole.
  EXPECT_EQ(new_file_prefix(accented).substr(0, 1 + 208 + 1), "." + std::string(208, 'x') + "~");
}

}  // namespace
}  // namespace quorvane
