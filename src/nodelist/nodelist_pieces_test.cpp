/*
 * One list is read twice, whole by a single NodelistReader and then cut by NodelistPieces at
 * several piece counts, and the two results must agree. The pieces are read one after another
 * here, each into its own HeldEntries, and joined by hand_over_pieces. Summaries are compared
 * first, then the lookup of each key, present in the list or not.
 */
#include "nodelist/nodelist_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodelist/list_check.h"
#include "support/node_lists.h"

namespace quorvane {
namespace {

// The check value of a whole list, as the run works it out beside the pieces.
std::uint16_t crc_of(std::string_view list) {
  RunningCheck check;
  check.feed(list);
  return check.value();
}

// Two zones of nets with nodes and points, comments, lines that do not parse and a node
// line before its net among them, so that pieces begin in the middle of each kind of state.
std::string long_list() {
  // No zone is set yet, so the walk gives this node no address and the line counts as skipped.
  std::string body = ",1,Before_Zone,Nowhere,A,-Unpublished-,300,\r\n";
  for (int zone = 1; zone <= 2; ++zone) {
    body += "Zone," + std::to_string(zone) + ",Zone,Here,A,-Unpublished-,300,\r\n";
    for (int net = 1; net <= 6; ++net) {
      body += "Host," + std::to_string(net) + ",Net,Here,A,-Unpublished-,300,\r\n";
      for (int node = 1; node <= 12; ++node) {
        std::string n =
            std::to_string(zone) + "_" + std::to_string(net) + "_" + std::to_string(node);
        body += "," + std::to_string(node) + ",Node_" + n + ",Town,A,-Unpublished-,300,\r\n";
        // Points follow nodes 4, 8 and 12 of each net; their address comes from the node line
        // before them, which a cut must not separate from them unnoticed.
        if (node % 4 == 0) body += "Point,1,Point_" + n + ",Town,A,-Unpublished-,300,\r\n";
        if (node % 5 == 0) body += ",x" + std::to_string(node) + ",Bad,Town,A,-,300,\r\n";
        if (node % 7 == 0) body += ";A comment\r\n";
      }
    }
  }
  // The last line gives 2:6/5 a second time, far from the first, so that with several pieces the
  // two fall into different ones and the order of handing over matters.
  return testing::checked_list(body + ",5,Duplicate,Town,A,-Unpublished-,300,\r\n\x1a");
}

std::vector<std::string> keys() {
  std::vector<std::string> keys;
  for (int zone = 1; zone <= 2; ++zone) {
    // Nets 0 and 7 and nodes 0 and 13 lie outside the numbered hosts and nodes, so failed lookups
    // are compared too.
    for (int net = 0; net <= 7; ++net) {
      for (int node = 0; node <= 13; ++node) {
        std::string a =
            std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
        keys.push_back(a);
        keys.push_back(a + ".1");
      }
    }
  }
  return keys;
}

TEST(NodelistPieces, PiecesReadAtOnceGiveWhatOneReaderGives) {
  const std::string list = long_list();
  Directory whole;
  for (const std::string& key : keys()) whole.want_fido_key(key);
  NodelistReader reader(whole);
  reader.feed(list);
  const ListSummary expected = reader.finish();
  // With fewer than two skipped lines, the comparison of their count and of the first one's number
  // would show little.
  ASSERT_GT(expected.skipped_lines, 1u);

  // 1 leaves the list uncut; 40 makes pieces of a few lines.
  for (unsigned count : {1u, 2u, 3u, 7u, 40u}) {
    SCOPED_TRACE(count);
    Directory directory;
    for (const std::string& key : keys()) directory.want_fido_key(key);
    NodelistPieces first_pass(list.size(), count);
    // Steps of 100 bytes end in the middle of lines, so the first pass has to join lines across
    // calls.
    for (std::size_t at = 0; at < list.size(); at += 100) {
      first_pass.feed(std::string_view(list).substr(at, 100));
    }
    first_pass.finish();
    const std::vector<NodelistPiece>& pieces = first_pass.pieces();
    EXPECT_EQ(pieces.size(), count);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      EXPECT_GE(pieces[i].offset, first_pass.earliest(i)) << i;
      EXPECT_LT(pieces[i].offset - first_pass.earliest(i), 200u) << i;  // a line or two on
    }
    std::vector<ListSummary> summaries;
    std::vector<HeldEntries> held(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      NodelistReader piece(directory, pieces[i].walk, &held[i]);
      // Numbering from the piece's first line in the list keeps first_skipped_line comparable with
      // the single reader's.
      piece.start_at(pieces[i].first_line);
      piece.check_apart();
      // Each slice ends where the next begins, so no line is read twice or lost.
      std::uint64_t end = i + 1 < pieces.size() ? pieces[i + 1].offset : list.size();
      piece.feed(std::string_view(list).substr(pieces[i].offset, end - pieces[i].offset));
      summaries.push_back(piece.finish(crc_of(list)));
    }
    const ListSummary summary = hand_over_pieces(directory, summaries, held);
    EXPECT_EQ(summary.check, CheckValue::kMatched);
    EXPECT_EQ(summary.day_number, expected.day_number);
    EXPECT_EQ(summary.skipped_lines, expected.skipped_lines);
    EXPECT_EQ(summary.first_skipped_line, expected.first_skipped_line);
    EXPECT_EQ(summary.entries_held, expected.entries_held);
    for (const std::string& key : keys()) {
      Lookup a = directory.look_up_fido_key(key), b = whole.look_up_fido_key(key);
      ASSERT_EQ(a.status, b.status) << key;
      ASSERT_EQ(a.entry ? a.entry->name : "", b.entry ? b.entry->name : "") << key;
    }
  }
}

}  // namespace
}  // namespace quorvane
