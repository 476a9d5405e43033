/*
 * Feeds BBS lists as text to a BbsListReader, then checks both the directory it filled and the
 * summary from finish(). The nodes have to be wanted before the feeding starts, as the reader
 * drops entries the directory does not want when it meets them.
 */
#include "nodelist/bbs_list_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/node_lists.h"

namespace quorvane {
namespace {

using testing::crlf_lines;

// An entry over two lines (lines 3 and 4), one over three, an entry cut off by the next one
// (line 8), a node that is no number (line 10), lines of other kinds passed over.
const std::string kBbsList = crlf_lines({
    "~1766620800",
    "@1     *310-798-9993  #14400 <  !$     [1]  \"Amber\"",
    "@2     *310-555-0102  #9600 <  !",
    "       [2]  \"Two Lines BBS\"",
    "@3 *310-555-0103",
    "   #2400",
    "   \"Three Lines\"",
    "@4     *310-555-0104  #2400",
    "This line is passed over",
    "@4x    *310-555-0199  #2400  \"Not A Number\"",
    "@5 *310-555-0105 #2400 [a \"quoted\" text] \"Fifth, Board\" trailing words",
    "@6 *310-555-0106 \"\x8e\x99 Caf\x82\"",
    "@7 *310-555-0107 #2400 \"Cut",
});

TEST(BbsListReader, EntriesGiveNamesAndPhonesAcrossLineEnds) {
  Directory directory;
  // Node 8 is wanted but not in the list.
  for (double node : {1, 2, 3, 4, 5, 6, 7, 8}) directory.want_node(Network::kWwivNet, node);
  directory.want_node(Network::kVirtualNet, 1);
  BbsListReader reader(directory, Network::kWwivNet);
  // Pieces of nine bytes cut through words and lines, so the reader has to put the lines together
  // again itself.
  for (std::size_t at = 0; at < kBbsList.size(); at += 9) {
    reader.feed(std::string_view(kBbsList).substr(at, 9));
  }
  ListSummary summary = reader.finish();
  // Node 4 is cut off by the entry after it, and 2.5 can match no entry, since node numbers in the
  // list are whole.
  const struct {
    double node;
    std::string status, name, phone;
  } cases[] = {
      {1, "listed", "Amber", "310-798-9993"},
      {2, "listed", "Two Lines BBS", "310-555-0102"},
      {3, "listed", "Three Lines", "310-555-0103"},
      {4, "unlisted", "", ""},
      {5, "listed", "Fifth, Board", "310-555-0105"},
      {6, "listed", "\x8e\x99 Caf\x82", "310-555-0106"},  // the list's bytes as they stand
      {7, "unlisted", "", ""},                            // its name never closed
      {8, "unlisted", "", ""},
      {2.5, "unlisted", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    Lookup lookup = directory.look_up_node(Network::kWwivNet, c.node);
    EXPECT_EQ(lookup.status, c.status);
    EXPECT_EQ(lookup.entry ? name_and_location(*lookup.entry) : "", c.name);
    EXPECT_EQ(lookup.entry ? lookup.entry->phone : "", c.phone);
  }
  // Another network's node of the same number: no list of that network, no fields.
  EXPECT_EQ(directory.look_up_node(Network::kVirtualNet, 1).status, "");
  EXPECT_EQ(directory.look_up_fido_key("1:1/1").status, "");
  EXPECT_EQ(summary.kind, ListKind::kBbsList);
  EXPECT_EQ(summary.check, CheckValue::kNone);
  EXPECT_EQ(summary.skipped_lines, 3u);
  EXPECT_EQ(summary.first_skipped_line, 8u);
  // Nodes 1, 2, 3, 5 and 6.
  EXPECT_EQ(summary.entries_held, 5u);
}

TEST(BbsListReader, AnEntryThatNeverEndsIsSkippedOnceItPassesTheLineLimit) {
  Directory directory;
  directory.want_node(Network::kVirtualNet, 1);
  directory.want_node(Network::kVirtualNet, 2);
  BbsListReader reader(directory, Network::kVirtualNet);
  // The bracket is never closed, so the entry stays unfinished whatever follows, and the quoted
  // text further down is not its name.
  reader.feed("~1\r\n@1 *555 [open text\r\n");
  // Each line would add 22 bytes with its joining blank, 4400 in all.
  for (int i = 0; i < 200; ++i) reader.feed("more of the same text\r\n");
  reader.feed("still \"Not A Name\"\r\n@2 \"After\"\r\n");
  ListSummary summary = reader.finish();
  // One skip for the whole entry, however many lines it ran over.
  EXPECT_EQ(summary.skipped_lines, 1u);
  EXPECT_EQ(summary.first_skipped_line, 2u);
  EXPECT_EQ(directory.look_up_node(Network::kVirtualNet, 1).status, "unlisted");
  // The reader picks up again at the next '@'.
  EXPECT_EQ(name_and_location(*directory.look_up_node(Network::kVirtualNet, 2).entry), "After");
}

}  // namespace
}  // namespace quorvane
