/*
 * Checks how a nodelist's lines become directory entries and a summary, whatever the size of the
 * pieces they arrive in. read_in_pieces first tells the directory which keys are wanted, then
 * feeds the list to a NodelistReader and keeps the summary of finish(); the tests then look keys
 * up in the same directory. kBody and kKeys serve the tests of the walk, of the piece sizes and of
 * the check value, while the others bring lines and keys of their own. checked_list puts a first
 * line before the body, so a reported line number is one more than the line's place in the body.
 */
#include "nodelist/nodelist_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/node_lists.h"

namespace quorvane {
namespace {

using testing::checked_list;
using testing::crlf_lines;

// Every keyword, two zones, a Point line, a comment, a line with too few fields (line 13) and
// one whose number is no number (line 14), and an EOF byte at the end.
const std::string kBody = crlf_lines({
                              ";S A comment line",
                              "Zone,1,North_America,Anytown_NA,Zone_Keeper,1-555-0100,9600,CM",
                              ",1,Zone_Net_Node,Anytown_NA,Net_One,1-555-0101,300,",
                              "Region,10,Region_Ten,West_Coast,Region_Keeper,1-555-0110,9600,CM",
                              "Host,105,Net_105,Portland_OR,Host_Keeper,1-503-555-0105,9600,CM",
                              "Hub,100,Hub_Hundred,Portland_OR,Hub_Keeper,1-503-555-0106,9600,CM",
                              ",42,The_Answer,Beaverton_OR,Arthur_Dent,1-503-555-0142,33600,CM,XA",
                              "Point,1,Answer_Point,Beaverton_OR,Ford_Prefect,-Unpublished-,300,",
                              "Pvt,43,Quiet_Place,Salem_OR,Hidden_Keeper,-Unpublished-,9600,",
                              "Hold,44,Away_Board,Eugene_OR,Away_Keeper,1-503-555-0144,9600,",
                              "Down,45,Dead_Board,Bend_OR,Gone_Keeper,1-503-555-0145,9600,",
                              ",46,Too_Few,Fields",
                              ",4x7,Bad_Number,Nowhere,Nobody,-Unpublished-,300,",
                              "Zone,2,Europe,Anywhere_EU,Euro_Keeper,44-555-0200,9600,CM",
                              "Host,250,Net_250,London,Net_Keeper,44-555-0250,9600,CM",
                              ",1200,Boss_Board,London,Boss_Keeper,44-555-1200,9600,CM",
                          }) +
                          "\x1a";

// 17 keys, of which 11 systems are found and held: ten have their own line among the 1: keys, and
// 2:250/1200 is the eleventh. It is asked for twice, by its point .15, which has no line of its
// own, and by the key with spaces around it, yet it counts once. The rest are a line that is
// skipped (1:105/46), a node that is in no line, a text that is no address, and two addresses with
// the right net and node in the wrong zone.
const std::vector<std::string> kKeys = {
    "1:105/42",  "1:105/100", "1:105/0",       "1:10/0",     "1:1/0",         "1:1/1",
    "1:105/43",  "1:105/44",  "1:105/45",      "1:105/42.1", "2:250/1200.15", "1:105/46",
    "1:105/999", "Fido:1/2",  "  2:250/1200 ", "1:250/1200", "2:105/42"};

// The directory outlives the reader that fills it, so lookups can follow after read_in_pieces has
// returned.
struct Read {
  Directory directory;
  ListSummary summary;
};

// Reads `list` in pieces of `piece` bytes, the systems of `keys` wanted.
void read_in_pieces(Read& read, const std::string& list, std::size_t piece,
                    const std::vector<std::string>& keys = kKeys) {
  // The keys have to be in before the first feed: the directory holds only entries that are wanted
  // when their line is read, and a line is not read twice.
  for (const std::string& key : keys) read.directory.want_fido_key(key);
  NodelistReader reader(read.directory);
  // `piece` must be above 0 or the loop would not advance. The last substr is cut at the end of
  // the list, so the size need not divide evenly.
  for (std::size_t at = 0; at < list.size(); at += piece)
    reader.feed(std::string_view(list).substr(at, piece));
  // Taken after the last piece, since a final line without a line end is complete only then.
  read.summary = reader.finish();
}

// The rows run through each keyword and the ways a key can miss. The status comes from the keyword
// (`Pvt` gives "pvt", a line without keyword "listed"), except for 2:250/1200.15: the list has no
// such point, so the lookup answers with its node's entry and says "point of boss". Underscores in
// the list's fields are shown as spaces.
TEST(NodelistReader, TheWalkGivesEachSystemItsEntryAndStatus) {
  Read read;
  read_in_pieces(read, checked_list(kBody, 184), 4096);
  const struct {
    std::string key, status, shown, sysop;
  } cases[] = {
      {"1:105/42", "listed", "The Answer, Beaverton OR", "Arthur Dent"},
      {"1:105/100", "hub", "Hub Hundred, Portland OR", "Hub Keeper"},
      {"1:105/0", "host", "Net 105, Portland OR", "Host Keeper"},
      {"1:10/0", "region", "Region Ten, West Coast", "Region Keeper"},
      {"1:1/0", "zone", "North America, Anytown NA", "Zone Keeper"},
      {"1:1/1", "listed", "Zone Net Node, Anytown NA", "Net One"},
      {"1:105/43", "pvt", "Quiet Place, Salem OR", "Hidden Keeper"},
      {"1:105/44", "hold", "Away Board, Eugene OR", "Away Keeper"},
      {"1:105/45", "down", "Dead Board, Bend OR", "Gone Keeper"},
      {"1:105/42.1", "listed", "Answer Point, Beaverton OR", "Ford Prefect"},
      {"2:250/1200.15", "point of boss", "Boss Board, London", "Boss Keeper"},
      {"  2:250/1200 ", "listed", "Boss Board, London", "Boss Keeper"},
      {"1:105/46", "unlisted", "", ""},  // too few fields: skipped
      {"1:105/999", "unlisted", "", ""},
      {"1:250/1200", "unlisted", "", ""},  // the zone is part of the address
      {"2:105/42", "unlisted", "", ""},
      {"Fido:1/2", "not an address", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Lookup lookup = read.directory.look_up_fido_key(c.key);
    EXPECT_EQ(lookup.status, c.status);
    // An unlisted key has no entry to dereference, so it compares as empty text; this also fails a
    // row that finds an entry where none is expected.
    EXPECT_EQ(lookup.entry ? name_and_location(*lookup.entry) : "", c.shown);
    EXPECT_EQ(lookup.entry ? lookup.entry->sysop : "", c.sysop);
  }
  EXPECT_EQ(read.directory.look_up_fido_key("1:105/42").entry->phone, "1-503-555-0142");
  EXPECT_EQ(read.summary.kind, ListKind::kNodelist);
  EXPECT_EQ(read.summary.day_number, 184);
  EXPECT_EQ(read.summary.check, CheckValue::kMatched);
  EXPECT_EQ(read.summary.skipped_lines, 2u);
  EXPECT_EQ(read.summary.first_skipped_line, 13u);  // the first line is the header
  EXPECT_EQ(read.summary.entries_held, 11u);        // the wanted systems the list holds
}

// A node listed under a Region line before any Host line is an independent node of the
// region's own net, and one under a Zone line before any Host line a node of the zone's own
// net (N:N/node), whatever net came before it: the lines that follow a Host line at once, as
// in the list above, do not show it.
TEST(NodelistReader, NodesUnderARegionOrZoneLineAreOfItsOwnNet) {
  Read read;
  // Each of the last four keys is where a node would land if the walk kept old state: 1:1/5 if
  // `Region,10` did not replace the zone's net 1, 1:105/6 if `Region,11` left the net of
  // `Host,105`, 2:11/7 if `Zone,2` changed the zone but not the net, and 1:11/7 if it changed
  // neither.
  read_in_pieces(read,
                 checked_list(crlf_lines({
                     "Zone,1,North_America,Anytown_NA,Zone_Keeper,1-555-0100,9600,CM",
                     "Region,10,Region_Ten,West_Coast,Region_Keeper,1-555-0110,9600,CM",
                     ",5,Independent_Board,Eureka_CA,Indie_Keeper,1-707-555-0105,9600,CM",
                     "Host,105,Net_105,Portland_OR,Host_Keeper,1-503-555-0105,9600,CM",
                     ",42,The_Answer,Beaverton_OR,Arthur_Dent,1-503-555-0142,33600,CM",
                     "Region,11,Region_Eleven,Rockies,Region_Keeper,1-555-0111,9600,CM",
                     ",6,Mountain_Board,Boise_ID,Peak_Keeper,1-208-555-0106,9600,CM",
                     "Zone,2,Europe,Anywhere_EU,Euro_Keeper,44-555-0200,9600,CM",
                     ",7,Zone_Two_Board,Brussels,Euro_Sysop,32-555-0207,9600,CM",
                 })),
                 4096, {"1:10/5", "1:11/6", "2:2/7", "1:1/5", "1:105/6", "1:11/7", "2:11/7"});
  const struct {
    std::string key, status, shown;
  } cases[] = {
      {"1:10/5", "listed", "Independent Board, Eureka CA"},  // right after the Zone's Region
      {"1:11/6", "listed", "Mountain Board, Boise ID"},      // a Region after a Host's net
      {"2:2/7", "listed", "Zone Two Board, Brussels"},       // a Zone after a Region's net
      {"1:1/5", "unlisted", ""},
      {"1:105/6", "unlisted", ""},
      {"1:11/7", "unlisted", ""},
      {"2:11/7", "unlisted", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Lookup lookup = read.directory.look_up_fido_key(c.key);
    EXPECT_EQ(lookup.status, c.status);
    EXPECT_EQ(lookup.entry ? name_and_location(*lookup.entry) : "", c.shown);
  }
  // Shows that every node line was placed somewhere, so a wrong net cannot pass as a line that was
  // merely skipped.
  EXPECT_EQ(read.summary.skipped_lines, 0u);
}

// The reader has to carry unfinished lines, the line count and the check value from one feed to
// the next. Reading the list in one piece gives the results to compare with.
TEST(NodelistReader, PiecesOfAnySizeReadAsTheWhole) {
  const std::string list = checked_list(kBody);
  Read whole;
  read_in_pieces(whole, list, list.size());
  // Size 1 parts every CR from its LF and cuts every field; the odd sizes move the cuts from line
  // to line, and 64 and 100 let one piece hold the end of a line and the start of the next.
  for (std::size_t piece : {1, 2, 3, 7, 64, 100}) {
    SCOPED_TRACE(piece);
    Read read;
    read_in_pieces(read, list, piece);
    EXPECT_EQ(read.summary.check, CheckValue::kMatched);
    EXPECT_EQ(read.summary.skipped_lines, whole.summary.skipped_lines);
    EXPECT_EQ(read.summary.first_skipped_line, whole.summary.first_skipped_line);
    EXPECT_EQ(read.summary.entries_held, whole.summary.entries_held);
    // Only the statuses are compared here; the text of the entries is checked by the test of the
    // walk.
    for (const std::string& key : kKeys) {
      EXPECT_EQ(read.directory.look_up_fido_key(key).status,
                whole.directory.look_up_fido_key(key).status);
    }
  }
}

TEST(NodelistReader, TheCheckValueCoversTheBytesAfterTheFirstLineBarAFinalEofByte) {
  // kBody ends in exactly one EOF byte, so this drops that byte and leaves the last line end in
  // place.
  const std::string without_eof = kBody.substr(0, kBody.size() - 1);
  // The day is expected even when the check value is wrong, because both stand in the first line
  // but only the value depends on the bytes after it. A first line without the colon gives
  // neither, although it holds the words and the numbers. 359 is the day checked_list writes when
  // none is given.
  const struct {
    std::string name, list;
    CheckValue check;
    std::optional<int> day;
  } cases[] = {
      {"with an EOF byte", checked_list(kBody, 7), CheckValue::kMatched, 7},
      {"without one", checked_list(without_eof, 366), CheckValue::kMatched, 366},
      {"wrong value", checked_list(kBody, 7, 1), CheckValue::kWrong, 7},
      {"a byte changed", checked_list(kBody).replace(130, 1, "X"), CheckValue::kWrong, 359},
      {"only the last of two EOF bytes left out", checked_list(kBody + "\x1a"),
       CheckValue::kMatched, 359},
      {"no check value", ";A list\r\n" + kBody, CheckValue::kNone, std::nullopt},
      {"no colon", ";A list -- Day number 184 15943\r\n" + kBody, CheckValue::kNone, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Read read;
    // Pieces of 5 bytes spread even the shortest first line, `;A list` with its CRLF (9 bytes),
    // over two feeds.
    read_in_pieces(read, c.list, 5);
    EXPECT_EQ(read.summary.check, c.check);
    EXPECT_EQ(read.summary.day_number, c.day);
  }
}

TEST(NodelistReader, LinesBeforeTheirZoneOrNodeAndOverlongLinesAreSkipped) {
  // The run of underscores alone fills kMaxLineBytes, so the fields around it take the line over
  // the limit. It is well formed otherwise, so its length is the only ground for skipping it.
  const std::string overlong =
      ",77,Long" + std::string(ListReader::kMaxLineBytes, '_') + ",X,Y,Z,1,";
  Read read;
  read_in_pieces(read,
                 checked_list(crlf_lines({
                     "Host,105,Net_105,Portland_OR,Host_Keeper,1-503-555-0105,9600,",
                     "Point,3,Early_Point,Nowhere,Nobody,-Unpublished-,300,",
                     "Zone,1,North_America,Anytown_NA,Zone_Keeper,1-555-0100,9600,",
                     "Point,0,Zero_Point,Nowhere,Nobody,-Unpublished-,300,",
                     overlong,
                     ",78,After_Long,Somewhere,Someone,-Unpublished-,300,",
                 })),
                 3, {"1:105/0", "1:1/77", "1:1/78"});
  EXPECT_EQ(read.summary.skipped_lines, 4u);
  EXPECT_EQ(read.summary.first_skipped_line, 2u);
  // A Host line that comes too early is not kept for later: the Zone line after it does not bring
  // its node into the list.
  EXPECT_EQ(read.directory.look_up_fido_key("1:105/0").status, "unlisted");
  EXPECT_EQ(read.directory.look_up_fido_key("1:1/77").status, "unlisted");
  // The walk goes on after the overlong line with its state intact, so node 78 falls in net 1,
  // which `Zone,1` set.
  EXPECT_EQ(read.directory.look_up_fido_key("1:1/78").status, "listed");
}

TEST(NodelistReader, OnlyTheWantedEntriesAreHeldAndTheFirstOfADuplicateWins) {
  Read read;
  read_in_pieces(read,
                 checked_list(crlf_lines({
                     "Zone,1,North_America,Anytown_NA,Zone_Keeper,1-555-0100,9600,",
                     ",5,First,Here,A,-Unpublished-,300,",
                     ",6,Other,There,B,-Unpublished-,300,",
                     ",5,Second,Elsewhere,C,-Unpublished-,300,",
                 })),
                 4096, {"1:1/5"});
  // Three node lines follow the zone, but node 6 is not wanted and the second node 5 finds its
  // address taken, so neither adds to the count.
  EXPECT_EQ(read.summary.entries_held, 1u);
  EXPECT_EQ(name_and_location(*read.directory.look_up_fido_key("1:1/5").entry), "First, Here");
  // Node 6 is in the list, yet it reads as unlisted because it was not asked for before the
  // reading.
  EXPECT_EQ(read.directory.look_up_fido_key("1:1/6").status, "unlisted");
}

TEST(NodelistReader, ListsWithLfLineEndsAndNoFinalLineEndStillRead) {
  Read read;
  // The last line ends at the EOF byte with no line end before it, so it has to be read at
  // finish() and without that byte.
  read_in_pieces(read,
                 ";A list\nZone,1,Zone_One,Here,A,-Unpublished-,300,\n,9,Nine,There,B,1,300,\x1a",
                 2, {"1:1/9"});
  // Also shows that the EOF byte is not taken for a line of its own, which would not parse and
  // would be counted.
  EXPECT_EQ(read.summary.skipped_lines, 0u);
  EXPECT_EQ(name_and_location(*read.directory.look_up_fido_key("1:1/9").entry), "Nine, There");
}

}  // namespace
}  // namespace quorvane
