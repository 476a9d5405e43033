#include "listing/glyph_text.h"

#include <gtest/gtest.h>

#include "platform/cp437_conversion.h"
#include "support/utf8.h"

namespace quorvane {
namespace {

// Printable ASCII stands as itself; every other byte as the glyph the terminal shows for it,
// so that every byte gives one visible character and no control character.
TEST(GlyphText, EveryByteGivesOneVisibleCharacter) {
  const Cp437Glyphs& glyphs = system_cp437_glyphs();
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string text = glyph_text(std::string(1, static_cast<char>(byte)), glyphs);
    if (byte >= 32 && byte < 127) {
      EXPECT_EQ(text, std::string(1, static_cast<char>(byte)));
    } else {
      EXPECT_EQ(text, glyphs.utf8(static_cast<unsigned char>(byte)));
    }
    std::optional<std::u32string> points = testing::decode_utf8(text);
    ASSERT_TRUE(points.has_value());
    EXPECT_EQ(points->size(), 1u);
    EXPECT_FALSE(testing::has_control_character(*points));
  }
  EXPECT_EQ(glyph_text("a\tb\r\n\x1b\x7f\x80\xff", glyphs), "a○b♪◙←⌂Ç\u00a0");
}

TEST(GlyphText, AByteWithoutGlyphShowsAsQuestionMarkAndAppendKeepsWhatWasThere) {
  Cp437UpperGlyphs upper;
  upper[0x82 - 128] = "é";
  const Cp437Glyphs glyphs(upper);
  std::string out = "x";
  append_glyphs(out, "\x82\x83\x01", glyphs);
  EXPECT_EQ(out, "xé?☺");
}

// A name the user gave stays as typed when it is UTF-8 a list can hold; bytes that are not
// (Latin-1, a cut sequence, an overlong form) or a control character make the whole name
// glyphs, so that it still reads back as valid UTF-8 without controls.
TEST(GivenNameText, ValidUtf8StaysAndAnythingElseBecomesGlyphs) {
  const Cp437Glyphs& glyphs = system_cp437_glyphs();
  const std::pair<std::string, std::string> cases[] = {
      {"AREA1.DAT", "AREA1.DAT"},
      {"\xc3\x9c"
       "bersicht/SYSOPS.DAT",
       "\xc3\x9c"
       "bersicht/SYSOPS.DAT"},
      {"\xe2\x82\xac/\xf0\x9f\x93\xac.DAT", "\xe2\x82\xac/\xf0\x9f\x93\xac.DAT"},
      {"\xdc"
       "bersicht/SYSOPS.DAT",
       "\xe2\x96\x84"
       "bersicht/SYSOPS.DAT"},
      {"\xc3", "\xe2\x94\x9c"},
      {"\xc0\xaf.DAT", "\xe2\x94\x94\xc2\xbb.DAT"},
      {"A\tB.DAT",
       "A\xe2\x97\x8b"
       "B.DAT"},
      {"\xc2\x9b"
       "A.DAT",
       "\xe2\x94\xac\xc2\xa2"
       "A.DAT"},
  };
  for (const auto& [name, shown] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(given_name_text(name, glyphs), shown);
    std::optional<std::u32string> points = testing::decode_utf8(given_name_text(name, glyphs));
    ASSERT_TRUE(points.has_value());
    EXPECT_FALSE(testing::has_control_character(*points));
  }
}

}  // namespace
}  // namespace quorvane
