/*
 * Compares whole TSV and CSV texts with the expected bytes, for areas built from hand-made counts
 * through list_areas() and list_area(). The inputs take rows down both layout paths: in one piece
 * for short nodes of plain text, and field by field where identity columns, glyphs, quotes or a
 * long node call for it. Each test builds its own areas, so none depends on another.
 */
#include "listing/table_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437_conversion.h"
#include "support/lines.h"
#include "support/utf8.h"

namespace quorvane {
namespace {

using namespace std::string_literals;

// Two areas in the order given; the gateway "@ 1500 Fido" beside network posts of node
// 1500 gives two rows, one for each way the posts came.
std::vector<ListedArea> two_areas() {
  // The systems are given out of list order, so the expected rows check the sorting too: the Fido
  // row comes first, and the gateway row of node 1500 comes before its network row. The key's form
  // decides the network and node: " 1500" is listed as VirtualNET 1500, " 12000" as WWIVnet 2000
  // and "-2071" as WWIVlink 2071. The posts add up to the area's 30.
  AreaCount first{.area = "AREA1.DAT", .posts = 30, .systems = {}};
  first.systems = {{.key = " 1500", .via_gateway = false, .posts = 18},
                   {.key = " 1500", .via_gateway = true, .posts = 2},
                   {.key = "1:105/42", .via_gateway = true, .posts = 3},
                   {.key = " 12000", .via_gateway = false, .posts = 6},
                   {.key = "-2071", .via_gateway = false, .posts = 1}};
  AreaCount second{.area = "B.DAT", .posts = 40000, .systems = {}};
  second.systems = {{.key = " 7", .via_gateway = false, .posts = 40000}};
  // An area without systems gives no line at all; it is passed between the other two.
  AreaCount empty{.area = "EMPTY.DAT", .posts = 0, .systems = {}};
  return list_areas(std::vector<AreaCount>{first, empty, second});
}

TEST(TableFormats, TsvHasAHeaderAndOneLinePerSystemOfEachArea) {
  EXPECT_EQ(tsv_list(two_areas(), system_cp437_glyphs()),
            "area\tnetwork\tnode\tposts\tvia\taddress\n"
            "AREA1.DAT\tFido\t1:105/42\t3\tgateway\t1:105/42\n"
            "AREA1.DAT\tVirtualNET\t1500\t2\tgateway\t@1500.VirtualNET\n"
            "AREA1.DAT\tVirtualNET\t1500\t18\tnetwork\t@1500.VirtualNET\n"
            "AREA1.DAT\tWWIVlink\t2071\t1\tnetwork\t@2071.WWIVlink\n"
            "AREA1.DAT\tWWIVnet\t2000\t6\tnetwork\t@2000.WWIVnet\n"
            "B.DAT\tVirtualNET\t7\t40000\tnetwork\t@7.VirtualNET\n");
  EXPECT_EQ(tsv_list({}, system_cp437_glyphs()), "area\tnetwork\tnode\tposts\tvia\taddress\n");
}

// No field here holds a quote or a comma, so only the separators and line ends differ from the TSV
// rows.
TEST(TableFormats, CsvHasTheSameColumnsWithCarriageReturnLineFeed) {
  EXPECT_EQ(csv_list(two_areas(), system_cp437_glyphs()),
            "area,network,node,posts,via,address\r\n"
            "AREA1.DAT,Fido,1:105/42,3,gateway,1:105/42\r\n"
            "AREA1.DAT,VirtualNET,1500,2,gateway,@1500.VirtualNET\r\n"
            "AREA1.DAT,VirtualNET,1500,18,network,@1500.VirtualNET\r\n"
            "AREA1.DAT,WWIVlink,2071,1,network,@2071.WWIVlink\r\n"
            "AREA1.DAT,WWIVnet,2000,6,network,@2000.WWIVnet\r\n"
            "B.DAT,VirtualNET,7,40000,network,@7.VirtualNET\r\n");
}

// The header and each area's lines made apart, then joined in order, are the whole list.
TEST(TableFormats, AreasMadeApartJoinToTheWholeList) {
  const std::vector<ListedArea> areas = two_areas();
  // The default columns let these rows be laid out in one piece, while identity columns force the
  // field by field path, so the join is checked for both.
  for (const ListColumns& columns : {ListColumns{}, ListColumns{.identity = true}}) {
    std::string tsv = tsv_header(columns), csv = csv_header(columns);
    for (const ListedArea& area : areas) {
      std::string tsv_rows, csv_rows;
      append_tsv_rows(tsv_rows, area, system_cp437_glyphs(), columns);
      append_csv_rows(csv_rows, area, system_cp437_glyphs(), columns);
      tsv += tsv_rows;
      csv += csv_rows;
    }
    EXPECT_EQ(tsv, tsv_list(areas, system_cp437_glyphs(), columns));
    EXPECT_EQ(csv, csv_list(areas, system_cp437_glyphs(), columns));
  }
}

// The keys passed here all hold a colon, and the expected rows list them under Fido with the key
// as the node, even when it is no address.
ListedArea one_fido_system(const std::string& area, const std::string& key) {
  return list_area(
      {.area = area, .posts = 1, .systems = {{.key = key, .via_gateway = true, .posts = 1}}});
}

TEST(TableFormats, CsvQuotesAFieldHoldingAQuoteOrAComma) {
  struct Case {
    std::string area, key, row;
  };
  // The last field, the address, is empty for each key that is no FidoNet address, so only "1:2/3"
  // fills it. A quoted field gets a pair of quotes around it and its own quotes doubled: a"b:,
  // becomes "a""b:,". In the long cases "1:" with 62 more characters makes 64 bytes, the longest
  // node laid out in one piece; with 63 it makes 65 and goes field by field.
  const Case cases[] = {
      {"A.DAT", "1:2/3", "A.DAT,Fido,1:2/3,1,gateway,1:2/3"},
      {"A.DAT", "1:2/3,4", "A.DAT,Fido,\"1:2/3,4\",1,gateway,"},
      {"A.DAT", "\"1:2\"", "A.DAT,Fido,\"\"\"1:2\"\"\",1,gateway,"},
      {"A,B.DAT", "a\"b:,", "\"A,B.DAT\",Fido,\"a\"\"b:,\",1,gateway,"},
      {"A.DAT", " 1:2 ", "A.DAT,Fido, 1:2 ,1,gateway,"},    // blanks need no quotes
      {"A.DAT", "1:2\r\n", "A.DAT,Fido,1:2♪◙,1,gateway,"},  // a line end stands as its glyphs
      {"A.DAT", "'1:2'", "A.DAT,Fido,'1:2',1,gateway,"},
      // Nodes about as long as a row laid out in one piece takes, and past it.
      {"A.DAT", "1:" + std::string(62, '2'),
       "A.DAT,Fido,1:" + std::string(62, '2') + ",1,gateway,"},
      {"A.DAT", "1:" + std::string(63, ','),
       "A.DAT,Fido,\"1:" + std::string(63, ',') + "\",1,gateway,"},
      {std::string(300, 'A'), "1:" + std::string(63, '2'),
       std::string(300, 'A') + ",Fido,1:" + std::string(63, '2') + ",1,gateway,"},
  };
  for (const Case& c : cases) {
    std::vector<ListedArea> areas = {one_fido_system(c.area, c.key)};
    EXPECT_EQ(csv_list(areas, system_cp437_glyphs()),
              "area,network,node,posts,via,address\r\n" + c.row + "\r\n");
  }
}

// Every byte that is not printable ASCII, in an address and in the area's name, stands as
// its glyph: the list is valid UTF-8 with no control character, and each line keeps its
// five fields.
TEST(TableFormats, ControlAndUpperBytesStandAsGlyphs) {
  std::string bytes;
  // Added byte by byte so that the zero byte gets in too. With 127 and the upper half this makes
  // 161 bytes: all but the printable ASCII ones.
  for (int byte = 0; byte < 32; ++byte) bytes += static_cast<char>(byte);
  bytes += '\x7f';
  for (int byte = 128; byte < 256; ++byte) bytes += static_cast<char>(byte);
  std::vector<ListedArea> areas = {one_fido_system("\x01\t" + bytes, "1:" + bytes)};
  const std::string tsv = tsv_list(areas, system_cp437_glyphs());
  const std::string csv = csv_list(areas, system_cp437_glyphs());
  for (const std::string& list : {tsv, csv}) {
    std::string without_line_ends = list;
    // The list's own tabs and line ends are control characters as well, so they are taken out
    // before the check.
    std::erase(without_line_ends, '\n');
    std::erase(without_line_ends, '\r');
    std::erase(without_line_ends, '\t');
    std::optional<std::u32string> points = testing::decode_utf8(without_line_ends);
    ASSERT_TRUE(points.has_value());
    EXPECT_FALSE(testing::has_control_character(*points));
  }
  std::vector<std::string> lines = testing::lines_of(tsv);
  // One header and one row: the line feeds in the name and the key have not split the line.
  // Asserted because lines[1] is read next.
  ASSERT_EQ(lines.size(), 2u);
  // Five tabs part six fields; the two tab bytes in the area's name and the one in the key stand
  // as glyphs instead.
  EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), '\t'), 5);
  EXPECT_TRUE(lines[1].starts_with("☺○ ☺☻♥")) << lines[1];
  EXPECT_NE(
      lines[1].find("\tFido\t1: ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"),
      std::string::npos);
  // Byte 255 stands as a no-break space, and the line ends in a tab because the address is empty.
  EXPECT_TRUE(lines[1].ends_with("■\u00a0\t1\tgateway\t")) << lines[1];
  EXPECT_EQ(testing::lines_of(csv).size(), 2u);
}

TEST(TableFormats, IdentityColumnsOnlyWhenAsked) {
  std::vector<ListedArea> areas = two_areas();
  areas[0].systems[0].identity = SystemIdentity{.name = "Brackwater, \"Landing\"",
                                                .location = "Saltmarsh\x01",
                                                .sysop = "Orrin",
                                                .status = ""};
  const ListColumns identity{.identity = true};
  std::vector<std::string> tsv =
      testing::lines_of(tsv_list(areas, system_cp437_glyphs(), identity));
  // The header, five rows of the first area, none of the empty one and one of the last.
  ASSERT_EQ(tsv.size(), 7u);
  EXPECT_EQ(tsv[0], "area\tnetwork\tnode\tposts\tvia\taddress\tname\tlocation\tsysop\tstatus");
  EXPECT_EQ(tsv[1],
            "AREA1.DAT\tFido\t1:105/42\t3\tgateway\t1:105/42\tBrackwater, "
            "\"Landing\"\tSaltmarsh☺\tOrrin\t");
  // A row without an identity keeps its four columns as empty fields, so the lines stay equally
  // wide.
  EXPECT_EQ(tsv[2], "AREA1.DAT\tVirtualNET\t1500\t2\tgateway\t@1500.VirtualNET\t\t\t\t");
  std::vector<std::string> csv =
      testing::lines_of(csv_list(areas, system_cp437_glyphs(), identity));
  // lines_of() leaves the CR of the CR LF on the line. The three quotes after Landing are its own
  // quote doubled and the closing one.
  EXPECT_EQ(csv[1],
            "AREA1.DAT,Fido,1:105/42,3,gateway,1:105/42,\"Brackwater, "
            "\"\"Landing\"\"\",Saltmarsh☺,Orrin,\r");
  // An identity held by a row changes nothing while its columns are not asked for.
  EXPECT_EQ(tsv_list(areas, system_cp437_glyphs()), tsv_list(two_areas(), system_cp437_glyphs()));
}

}  // namespace
}  // namespace quorvane
