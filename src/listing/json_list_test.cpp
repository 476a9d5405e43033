/*
 * Checks the text json_list() gives for a few areas, partly by parsing it back and partly byte by
 * byte. In each test, counts written as literals go through areas_of() to list_areas(), and the
 * rows it returns go to json_list() with a glyph table. Parsing into nlohmann::json loses the
 * order of members, since that type sorts them by name, and it skips blanks and line ends. Order,
 * layout and the last line feed are therefore checked on the text itself.
 */
#include "listing/json_list.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "listing/glyph_text.h"
#include "platform/cp437_conversion.h"

namespace quorvane {
namespace {

using namespace std::string_literals;
using nlohmann::json;

// Takes the vector by value so that a test can write its counts as a braced list in the call.
std::vector<ListedArea> areas_of(std::vector<AreaCount> counts) {
  return list_areas(counts);
}

// The document read back by the JSON library, field by field: the version, each area in the
// order given with its posts, each system in the classic order.
TEST(JsonList, ParsesBackToTheAreasAndTheirSystems) {
  // The five systems' posts add up to the area's: 18 + 3 + 2 + 10 + 5 = 38. The key " 1500" stands
  // twice, once direct and once through the gateway, and must stay two rows.
  std::vector<ListedArea> areas = areas_of({
      {.area = "AREA1.DAT",
       .posts = 38,
       .systems = {{.key = " 1500", .via_gateway = false, .posts = 18},
                   {.key = "1:105/42", .via_gateway = true, .posts = 3},
                   {.key = " 1500", .via_gateway = true, .posts = 2},
                   {.key = " 25000", .via_gateway = false, .posts = 10},
                   {.key = "-733", .via_gateway = false, .posts = 5}}},
      {.area = "EMPTY.DAT", .posts = 0, .systems = {}},
      {.area = "BIG.DAT",
       .posts = 5000000000,
       .systems = {{.key = " 7", .via_gateway = false, .posts = 5000000000}}},
  });
  const std::string text = json_list(areas, system_cp437_glyphs());
  // Checked on the text, because the parser skips white space after the document and would not
  // miss the line feed.
  EXPECT_TRUE(text.ends_with("}\n"));
  const json document = json::parse(text);
  ASSERT_TRUE(document.is_object());
  // The three are version, areas and totals; a further member must be added here too.
  EXPECT_EQ(document.size(), 3u);
  EXPECT_EQ(document.at("version"), 1);
  const json& listed = document.at("areas");
  // Asserted rather than expected: the lines below index the array, and the library does not check
  // the range of a const array's operator[].
  ASSERT_EQ(listed.size(), 3u);
  struct System {
    std::string network, node;
    std::uint64_t posts;
    std::string via, address;
  };
  // The order is not that of the input: Fido comes first, and of the two rows of 1500 the gateway
  // one comes before the direct one although it has fewer posts. The keys " 25000" and "-733" come
  // out as node 15000 of WWIVnet and node 733 of WWIVlink.
  const std::vector<System> expected = {{"Fido", "1:105/42", 3, "gateway", "1:105/42"},
                                        {"VirtualNET", "1500", 2, "gateway", "@1500.VirtualNET"},
                                        {"VirtualNET", "1500", 18, "network", "@1500.VirtualNET"},
                                        {"WWIVlink", "733", 5, "network", "@733.WWIVlink"},
                                        {"WWIVnet", "15000", 10, "network", "@15000.WWIVnet"}};
  EXPECT_EQ(listed[0].at("area"), "AREA1.DAT");
  EXPECT_EQ(listed[0].at("posts"), 38);
  const json& systems = listed[0].at("systems");
  ASSERT_EQ(systems.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    // Exactly the five fields compared below, so no identity or history field appears without
    // being asked for.
    EXPECT_EQ(systems[i].size(), 5u);
    EXPECT_EQ(systems[i].at("network"), expected[i].network);
    EXPECT_EQ(systems[i].at("node"), expected[i].node);
    EXPECT_EQ(systems[i].at("posts").get<std::uint64_t>(), expected[i].posts);
    EXPECT_EQ(systems[i].at("via"), expected[i].via);
    EXPECT_EQ(systems[i].at("address"), expected[i].address);
  }
  // An area without systems keeps all its members, as an empty object and an empty array.
  // Comparing the whole value also fails on a member too many.
  EXPECT_EQ(listed[1],
            json::parse(R"({"area": "EMPTY.DAT", "posts": 0, "networks": {}, "systems": []})"));
  // 5000000000 is above 4294967295, the largest 32-bit value, so a count narrowed on the way would
  // show here.
  EXPECT_EQ(listed[2].at("posts").get<std::uint64_t>(), 5000000000u);
  EXPECT_EQ(listed[2].at("systems")[0].at("posts").get<std::uint64_t>(), 5000000000u);
  // The fields stand in the order the document describes.
  EXPECT_LT(text.find("\"version\""), text.find("\"areas\""));
  // The closing quote is part of the search, so the earlier "networks" object is not taken for a
  // system's "network".
  EXPECT_LT(text.find("\"network\""), text.find("\"node\""));
  EXPECT_LT(text.find("\"areas\""), text.find("\"totals\""));
}

// The library's layout: two blanks of indent, one field a line, the fields in the order the
// document describes, a line feed at the end.
TEST(JsonList, TheDocumentIsIndentedByTwoBlanks) {
  // The VirtualNET system is given first, yet Fido leads both in "networks" and in "systems"
  // below. Networks without a system in the area are left out.
  const std::vector<ListedArea> areas =
      areas_of({{.area = "AREA1.DAT",
                 .posts = 21,
                 .systems = {{.key = " 1500", .via_gateway = false, .posts = 18},
                             {.key = "1:105/42", .via_gateway = true, .posts = 3}}}});
  // The raw string begins at the brace and ends after the line feed, so each blank and line end in
  // it counts.
  EXPECT_EQ(json_list(areas, system_cp437_glyphs()), R"({
  "version": 1,
  "areas": [
    {
      "area": "AREA1.DAT",
      "posts": 21,
      "networks": {
        "Fido": {
          "systems": 1,
          "posts": 3
        },
        "VirtualNET": {
          "systems": 1,
          "posts": 18
        }
      },
      "systems": [
        {
          "network": "Fido",
          "node": "1:105/42",
          "posts": 3,
          "via": "gateway",
          "address": "1:105/42"
        },
        {
          "network": "VirtualNET",
          "node": "1500",
          "posts": 18,
          "via": "network",
          "address": "@1500.VirtualNET"
        }
      ]
    }
  ],
  "totals": {
    "areas": 1,
    "posts": 21,
    "systems": 2
  }
}
)");
  // With no areas the list stays as [] on its key's line, and the totals are written as zeros.
  EXPECT_EQ(json_list({}, system_cp437_glyphs()),
            "{\n  \"version\": 1,\n  \"areas\": [],\n  \"totals\": {\n    \"areas\": 0,\n"
            "    \"posts\": 0,\n    \"systems\": 0\n  }\n}\n");
  // Compact, the same document on one line.
  EXPECT_EQ(json_list(areas, system_cp437_glyphs(), {}, {}, {.compact = true}),
            nlohmann::ordered_json::parse(json_list(areas, system_cp437_glyphs())).dump() + "\n");
}

// Any byte of an address or of the area's name comes back as its glyph: the JSON text holds
// no escape for a control character, since none is left.
TEST(JsonList, BytesOfAnyValueComeBackAsTheirGlyphs) {
  // Built byte by byte, as the zero byte would end a string made from a plain literal.
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  const std::vector<ListedArea> areas =
      areas_of({{.area = bytes,
                 .posts = 1,
                 .systems = {{.key = ":" + bytes, .via_gateway = true, .posts = 1}}}});
  const std::string text = json_list(areas, system_cp437_glyphs());
  const json document = json::parse(text);
  // The expected text comes from glyph_text() itself, so this shows that JSON carries the glyphs
  // unchanged, not which glyph a byte has.
  EXPECT_EQ(document["areas"][0]["area"], glyph_text(bytes, system_cp437_glyphs()));
  EXPECT_EQ(document["areas"][0]["systems"][0]["node"],
            glyph_text(":" + bytes, system_cp437_glyphs()));
  EXPECT_EQ(text.find("\\u00"), std::string::npos);
  EXPECT_NE(text.find("\\\""), std::string::npos);  // the quote, escaped
  EXPECT_NE(text.find("\\\\"), std::string::npos);  // the backslash, escaped
}

// The three systems stand for three cases: an identity with all its texts, one with nothing but a
// status, and none at all.
TEST(JsonList, IdentityFieldsOnlyWhenAskedAndAbsentWhereNoListTellsThem) {
  std::vector<ListedArea> areas =
      areas_of({{.area = "A.DAT",
                 .posts = 3,
                 .systems = {{.key = " 1", .via_gateway = false, .posts = 1},
                             {.key = " 2", .via_gateway = false, .posts = 1},
                             {.key = " 3", .via_gateway = false, .posts = 1}}}});
  areas[0].systems[0].identity =
      SystemIdentity{.name = "Board\x01", .location = "Town", .sysop = "Sysop", .status = "down"};
  areas[0].systems[1].identity =
      SystemIdentity{.name = "", .location = "", .sysop = "", .status = "unlisted"};
  // The two lists fill different optional fields: the first a day number and a check result, the
  // second a network.
  const JsonNodeList lists[] = {
      {.file = "NODELIST.359",
       .kind = "nodelist",
       .day_number = 359,
       .check_matched = false,
       .entries = 1},
      {.file = "BBS\x8e.NET", .kind = "bbslist", .network = "WWIVnet", .entries = 0}};
  // The lists are passed here as well, but without the identity columns neither they nor the
  // systems' names are written.
  const json plain = json::parse(json_list(areas, system_cp437_glyphs(), {}, lists));
  EXPECT_FALSE(plain["areas"][0]["systems"][0].contains("name"));
  EXPECT_FALSE(plain.contains("lists"));
  const json with = json::parse(json_list(areas, system_cp437_glyphs(), {.identity = true}, lists));
  const json& named = with["areas"][0]["systems"][0];
  EXPECT_EQ(named.at("name"), "Board☺");
  EXPECT_EQ(named.at("location"), "Town");
  EXPECT_EQ(named.at("sysop"), "Sysop");
  EXPECT_EQ(named.at("status"), "down");
  const json& unlisted = with["areas"][0]["systems"][1];
  EXPECT_EQ(unlisted.at("status"), "unlisted");
  const json& unlooked = with["areas"][0]["systems"][2];
  // Empty texts are left out rather than written as "", while the status of the unlisted system
  // stays.
  for (const char* field : {"name", "location", "sysop"}) {
    EXPECT_FALSE(unlisted.contains(field)) << field;
    EXPECT_FALSE(unlooked.contains(field)) << field;
  }
  EXPECT_FALSE(unlooked.contains("status"));
  // A false check result and a count of 0 are still written; only fields that were not set are
  // missing. The byte 0x8e in the file's name comes back as its glyph.
  EXPECT_EQ(with.at("lists"), json::parse(R"([
      {"file": "NODELIST.359", "kind": "nodelist", "day_number": 359,
       "check_value_matched": false, "entries": 1},
      {"file": "BBSÄ.NET", "kind": "bbslist", "network": "WWIVnet", "entries": 0}])"));
}

// A glyph table whose glyph is no UTF-8 still gives a document that parses: the broken
// sequence stands as U+FFFD.
TEST(JsonList, ABrokenGlyphTableStillGivesUtf8) {
  Cp437UpperGlyphs upper;
  // The table starts at byte 128, so this is index 0, the glyph of byte 0x80. 0xc3 opens a
  // two-byte UTF-8 sequence that nothing completes.
  upper[0x80 - 128] = "\xc3";
  const Cp437Glyphs glyphs(upper);
  const std::vector<ListedArea> areas = areas_of({{.area = "A\x80", .posts = 0, .systems = {}}});
  // The parser throws on ill-formed UTF-8, so getting a value at all shows that the broken byte
  // was replaced.
  EXPECT_EQ(json::parse(json_list(areas, glyphs))["areas"][0]["area"], "A\ufffd");
}

}  // namespace
}  // namespace quorvane
