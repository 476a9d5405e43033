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

}  // namespace
}  // namespace quorvane
