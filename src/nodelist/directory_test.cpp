/*
 * Runs the directory together with the list readers: systems are wanted first, then whole lists
 * are fed, then lookups are compared. The tests settle which list wins when two hold a system, and
 * when a lookup changes from no fields to listed or unlisted. Small checks of the name and network
 * helpers follow.
 */
#include "nodelist/directory.h"

#include <gtest/gtest.h>

#include <string>

#include "nodelist/bbs_list_reader.h"
#include "nodelist/nodelist_reader.h"
#include "nodelist/pointlist_reader.h"
#include "support/node_lists.h"

namespace quorvane {
namespace {

using testing::checked_list;
using testing::crlf_lines;

// Feeds the whole list as one piece and finishes the reader. The pack stays empty for the FidoNet
// readers and carries the network for a BBS list reader.
template <typename Reader, typename... Network>
ListSummary read_list(Directory& directory, std::string_view list, Network... network) {
  Reader reader(directory, network...);
  reader.feed(list);
  return reader.finish();
}

TEST(Directory, TheFirstListThatHoldsASystemWins) {
  const std::string nodelist = checked_list(crlf_lines({
      "Zone,2,Europe,Anywhere,Euro_Keeper,-Unpublished-,9600,",
      "Host,250,Net_250,London,Net_Keeper,-Unpublished-,9600,",
      ",1200,Boss_Board,London,Boss_Keeper,-Unpublished-,9600,",
      "Point,15,Nodelist_Point,Kew,A,-Unpublished-,9600,",
  }));
  const std::string pointlist = checked_list(crlf_lines({
      "Boss,2:250/1200",
      ",15,Pointlist_Point,Ealing,B,-Unpublished-,9600,",
      ",16,Only_Here,Acton,C,-Unpublished-,9600,",
  }));
  // Both orders are tried, so that the winner is shown to depend on the order of reading and not
  // on the kind of list.
  for (bool nodelist_first : {true, false}) {
    SCOPED_TRACE(nodelist_first);
    Directory directory;
    // Each point wants its boss 2:250/1200 as well, so three systems are wanted in all.
    for (const char* key : {"2:250/1200.15", "2:250/1200.16"}) directory.want_fido_key(key);
    ListSummary first = nodelist_first ? read_list<NodelistReader>(directory, nodelist)
                                       : read_list<PointlistReader>(directory, pointlist);
    ListSummary second = nodelist_first ? read_list<PointlistReader>(directory, pointlist)
                                        : read_list<NodelistReader>(directory, nodelist);
    EXPECT_EQ(name_and_location(*directory.look_up_fido_key("2:250/1200.15").entry),
              nodelist_first ? "Nodelist Point, Kew" : "Pointlist Point, Ealing");
    EXPECT_EQ(name_and_location(*directory.look_up_fido_key("2:250/1200.16").entry),
              "Only Here, Acton");
    // The nodelist read first gives the boss and point 15, leaving point 16 for the pointlist. The
    // pointlist read first gives points 15 and 16, leaving the boss for the nodelist. Either way
    // the counts are 2 and 1.
    EXPECT_EQ(first.entries_held, 2u);
    EXPECT_EQ(second.entries_held, 1u);
  }
}

TEST(Directory, NoListOfASystemsNetworkGivesNoFields) {
  Directory directory;
  directory.want_fido_key("1:1/1");
  directory.want_node(Network::kVirtualNet, 7304);
  EXPECT_EQ(directory.look_up_fido_key("1:1/1").status, "");
  // Without a FidoNet list the key is not even parsed, so a bad one gives the same empty status.
  EXPECT_EQ(directory.look_up_fido_key("no address").status, "");
  EXPECT_EQ(directory.look_up_node(Network::kVirtualNet, 7304).status, "");
  // This list turns on lookups for its own network alone; the FidoNet and WWIVlink systems below
  // still have no fields.
  read_list<BbsListReader>(directory, "~0\r\n@7304 \"Seventy\"\r\n", Network::kVirtualNet);
  EXPECT_EQ(directory.look_up_fido_key("1:1/1").status, "");
  EXPECT_EQ(directory.look_up_node(Network::kVirtualNet, 7304).status, "listed");
  EXPECT_EQ(directory.look_up_node(Network::kWwivLink, 7304).status, "");
  // An empty pointlist is enough to count as a list read, so the wanted address turns from no
  // fields to unlisted.
  read_list<PointlistReader>(directory, "");
  EXPECT_EQ(directory.look_up_fido_key("1:1/1").status, "unlisted");
  EXPECT_EQ(directory.look_up_fido_key("no address").status, "not an address");
}

TEST(Directory, NamesAndLocationsAndNetworkNames) {
  EXPECT_EQ(name_and_location({.name = "N", .location = "L"}), "N, L");
  EXPECT_EQ(name_and_location({.name = "N"}), "N");
  EXPECT_EQ(name_and_location({.location = "L"}), "L");
  EXPECT_EQ(network_named("virtualnet"), Network::kVirtualNet);
  EXPECT_EQ(network_named("WWIVNET"), Network::kWwivNet);
  EXPECT_EQ(network_named("WWIVlink"), Network::kWwivLink);
  EXPECT_EQ(network_named("Fido"), std::nullopt);
}

}  // namespace
}  // namespace quorvane
