/*
 * Checks the HTML text helpers against fixed strings, and the one-pass glyph escaping against the
 * two steps it stands for, glyph_text() and then html_text(). Some cases append to a string that
 * already holds markup, which has to stay unescaped.
 */
#include "listing/html_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "listing/glyph_text.h"
#include "platform/cp437_conversion.h"

namespace quorvane {
namespace {

TEST(HtmlText, TheFiveSpecialCharactersBecomeReferencesAndNothingElseChanges) {
  EXPECT_EQ(html_text("</td><script>alert(\"x\")</script> & 'y' \xe2\x98\xba"),
            "&lt;/td&gt;&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;y&#39; "
            "\xe2\x98\xba");
  EXPECT_EQ(html_text("&amp;"), "&amp;amp;");  // a reference in the text is text too
  EXPECT_EQ(html_text(""), "");
  std::string out = "<b>";
  append_html_text(out, "plain");
  EXPECT_EQ(out, "<b>plain");
}

// Bytes from strangers: their glyphs escaped, in one pass, as html_text() of glyph_text()
// gives them, whatever bytes stand around the specials; a glyph that is itself special (a
// table that says "<" for a byte) is escaped too.
TEST(HtmlText, GlyphsAreEscapedAsTheirTextIs) {
  const Cp437Glyphs& glyphs = system_cp437_glyphs();
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  for (std::string bytes : {std::string("1:105/42"), std::string("<td>&\"'\x01\x8e"),
                            std::string("\xff<\x7f'"), std::string(""), every_byte}) {
    SCOPED_TRACE(bytes);
    std::string out = "<td>";
    append_html_glyphs(out, bytes, glyphs);
    EXPECT_EQ(out, "<td>" + html_text(glyph_text(bytes, glyphs)));
  }
  Cp437UpperGlyphs upper;
  upper[0x82 - 128] = "<";
  upper[0x83 - 128] = "&#";
  const Cp437Glyphs odd(upper);
  std::string out;
  // The literal is split because a hex escape takes every hex digit after it, so the "b" would
  // join \x84. That byte has no glyph in this table and gives "?".
  append_html_glyphs(out,
                     "a\x82\x83\x84"
                     "b\x01",
                     odd);
  EXPECT_EQ(out, "a&lt;&amp;#?b\xe2\x98\xba");
}

TEST(HtmlText, AreaIdsHoldLettersDigitsAndDashesAloneAndDifferByIndex) {
  EXPECT_EQ(html_area_id(0, "AREA1.DAT"), "area-1-area1-dat");
  // A run of other characters gives one dash, and none at the start: "/<" after "msgs" becomes
  // "-", while the first "/" vanishes.
  EXPECT_EQ(html_area_id(11, "/msgs/<script>\"x\".DAT"), "area-12-msgs-script-x-dat");
  EXPECT_EQ(html_area_id(2, "\xc3\x9c\x62\x65r.DAT"), "area-3-ber-dat");
  // With no letter or digit in the name, the id ends at the number, without a trailing dash.
  EXPECT_EQ(html_area_id(3, "..."), "area-4");
  EXPECT_EQ(html_area_id(0, std::string(100, 'a')), "area-1-" + std::string(40, 'a'));
  EXPECT_NE(html_area_id(0, "A.DAT"), html_area_id(1, "A.DAT"));
}

TEST(HtmlText, SharesAreRoundedToTheNearestTenth) {
  struct Case {
    std::uint64_t part, whole;
    std::string text;
  };
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  // Halves round up: 1 of 2000 is (2000 + 2000) / 4000 = 1 tenth, but 1 of 2001 is 4001 / 4002 =
  // 0. The largest counts would overflow 64 bits when multiplied by 2000.
  const Case cases[] = {
      {0, 0, "0.0"},    {0, 7, "0.0"},         {7, 7, "100.0"},          {1, 3, "33.3"},
      {2, 3, "66.7"},   {1, 8, "12.5"},        {1, 2000, "0.1"},         {1, 2001, "0.0"},
      {18, 42, "42.9"}, {most, most, "100.0"}, {most / 2, most, "50.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.part) + "/" + std::to_string(c.whole));
    EXPECT_EQ(percent_text(c.part, c.whole), c.text);
  }
}

TEST(HtmlText, TheRunsTimeInWords) {
  EXPECT_EQ(time_in_words("2027-01-03T17:00:00Z"), "3 January 2027, 17:00 UTC");
  EXPECT_EQ(time_in_words("1970-12-31T23:59:59Z"), "31 December 1970, 23:59 UTC");
  // Month 13 fits the form but has no name, so the text comes back unchanged.
  EXPECT_EQ(time_in_words("2027-13-03T17:00:00Z"), "2027-13-03T17:00:00Z");
  EXPECT_EQ(time_in_words("yesterday"), "yesterday");
  EXPECT_EQ(time_in_words(""), "");
}

}  // namespace
}  // namespace quorvane
