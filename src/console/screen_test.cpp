#include "console/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp437_conversion.h"

namespace quorvane {
namespace {

struct Shown {
  std::string bytes;
  int column;
};

/// Shows the items in order on a fresh screen.
Shown show(int width, const std::vector<std::string>& items, GlyphMode mode = GlyphMode::kUtf8) {
  Screen screen(width, mode, system_cp437_glyphs());
  std::string out;
  for (const std::string& text : items) screen.item(text, out);
  return {out, screen.column()};
}

struct Case {
  const char* name;
  int width;
  std::vector<std::string> items;
  std::string bytes;
  int column;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Shown shown = show(c.width, c.items);
    EXPECT_EQ(shown.bytes, c.bytes) << c.name;
    EXPECT_EQ(shown.column, c.column) << c.name;
  }
}

TEST(Screen, ItemsWrapAtTheRightEdge) {
  expect_cases({
      {"fits", 10, {"abc", "defgh"}, "abcdefgh", 8},
      {"does not fit", 10, {"abcdef", "ghijk"}, "abcdef\nghijk", 5},
      {"fills the last column", 10, {"abcde", "fghij"}, "abcdefghij", 0},
      {"after a full line", 10, {"abcdefghij", "xyz"}, "abcdefghijxyz", 3},
      {"longer than the width at the start", 10, {"abcdefghijklmno"}, "abcdefghijklmno", 5},
      {"longer than the width mid-line", 10, {"abc", "abcdefghijkl"}, "abc\nabcdefghijkl", 2},
      {"empty item at the edge", 10, {"abcdefghi", ""}, "abcdefghi", 9},
      {"one cell left", 10, {"abcdefghi", "j", "k"}, "abcdefghijk", 1},
  });
}

TEST(Screen, LineEndAndClearReturnToTheFirstColumn) {
  Screen screen(10, GlyphMode::kUtf8, system_cp437_glyphs());
  std::string out;
  screen.item("abcdefghij", out);
  screen.line_end(out);  // the terminal holds the wrap, so one line end is one new line
  screen.item("abc", out);
  screen.line_end(out);
  screen.item("abcde", out);
  screen.clear(out);
  screen.item("abcdefgh", out);  // no line first: the clear put the cursor at column 0
  EXPECT_EQ(out, "abcdefghij\nabc\nabcde\x1b[H\x1b[2Jabcdefgh");
  EXPECT_EQ(screen.column(), 8);
}

// No byte of a text acts on the terminal: a tab, the line ends, the bell, the form feed and
// the cursor moves each take one cell as their glyph, and the line goes on after them.
TEST(Screen, ControlBytesShowAsGlyphsAndMoveNothing) {
  expect_cases({
      {"tab", 80, {"a\tb"}, "a○b", 3},
      {"line feed", 80, {"a\nb"}, "a◙b", 3},
      {"carriage return", 80, {"a\rb"}, "a♪b", 3},
      {"bell", 80, {"a\x07", "b"}, "a•b", 3},
      {"form feed", 80, {"a\x0c", "b"}, "a♀b", 3},
      {"vertical tab", 80, {"a\x0b", "b"}, "a♂b", 3},
      {"cursor moves", 80, {"a\x1c\x1d\x1e\x1f"}, "a∟↔▲▼", 5},
      {"escape", 80, {"a\x1b[2J"}, "a←[2J", 5},
      {"wrapping like any glyph", 3, {"ab\n", "c"}, "ab◙c", 1},
  });
}

TEST(Screen, OtherBytesShowAsTheirGlyph) {
  struct Glyph {
    unsigned char byte;
    std::string utf8;
    std::string ascii;
  };
  const std::vector<Glyph> glyphs = {
      {0x1b, "←", "?"}, {0x00, " ", " "},      {0x01, "☺", "?"}, {0x08, "◘", "?"}, {0x1a, "→", "?"},
      {0x7f, "⌂", "?"}, {0x80, "Ç", "?"},      {0xb0, "░", "?"}, {0xc9, "╔", "?"}, {0xe1, "ß", "?"},
      {0xfe, "■", "?"}, {0xff, "\u00a0", "?"}, {'A', "A", "A"},  {'~', "~", "~"},
  };
  for (const Glyph& g : glyphs) {
    std::string text(1, static_cast<char>(g.byte));
    Shown utf8 = show(80, {text + "x"});
    EXPECT_EQ(utf8.bytes, g.utf8 + "x") << int{g.byte};
    EXPECT_EQ(utf8.column, 2) << int{g.byte};
    EXPECT_EQ(show(80, {text}, GlyphMode::kAscii).bytes, g.ascii) << int{g.byte};
  }
}

/// Whether `bytes` is one UTF-8 encoded character that is not a control character.
bool is_one_visible_character(const std::string& bytes) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
  if (length != bytes.size()) return false;
  if (length == 1) return lead >= 32 && lead != 127;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(bytes[i]) & 0xc0) != 0x80) return false;
  }
  return !(lead == 0xc2 && static_cast<unsigned char>(bytes[1]) < 0xa0);  // C1 controls
}

TEST(Screen, NoByteReachesTheTerminalRaw) {
  std::vector<std::string> seen;
  for (int byte = 0; byte < 256; ++byte) {
    std::string text(1, static_cast<char>(byte));
    Shown utf8 = show(80, {text});
    EXPECT_TRUE(is_one_visible_character(utf8.bytes)) << byte;
    EXPECT_EQ(utf8.column, 1) << byte;
    if (byte > 32) seen.push_back(utf8.bytes);
    std::string ascii = show(80, {text}, GlyphMode::kAscii).bytes;
    ASSERT_EQ(ascii.size(), 1u) << byte;
    EXPECT_TRUE(ascii[0] >= 32 && ascii[0] < 127) << byte;
  }
  // Every glyph is a different character: none fell back to "?".
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

}  // namespace
}  // namespace quorvane
