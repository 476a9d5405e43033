// The text screen as a terminal shows it: the bytes to send for what the program shows, with
// the cursor's column tracked so that items wrap at the right edge. Every byte of a shown
// text becomes its glyph, control bytes and DEL included: only the program's own line ends
// and screen clear act, so no byte of a message moves the cursor, rings the bell or reaches
// the terminal as an escape sequence of its own.
#pragma once

#include <string>
#include <string_view>

#include "console/cp437.h"

namespace quorvane {

/// How the glyphs of bytes outside 32-126 are sent.
enum class GlyphMode {
  kUtf8,   ///< as the UTF-8 text of their code page 437 glyph
  kAscii,  ///< as "?" (byte 0 as a blank)
};

/// The terminal model. Every call appends the bytes to send to `out`.
class Screen {
 public:
  /// A screen `width` cells wide (at least 1), showing glyphs from `glyphs`, which must
  /// outlive it.
  Screen(int width, GlyphMode mode, const Cp437Glyphs& glyphs);

  /// Empties the screen; the cursor goes to the top-left corner.
  void clear(std::string& out);
  /// Shows `text` at the cursor. When the text is longer than what is left of the line and
  /// the cursor is not at the line's start, it first moves to the next line. Text that fills
  /// the last column goes on at the start of the next line.
  void item(std::string_view text, std::string& out);
  /// Moves to the start of the next line.
  void line_end(std::string& out);

  /// Takes a new width, for a terminal that was resized; best changed at a line's start.
  void set_width(int width);
  /// The cursor's column, 0 for the first.
  int column() const { return column_; }

 private:
  void show_glyph(unsigned char byte, std::string& out);
  void advance();

  int width_;
  GlyphMode mode_;
  const Cp437Glyphs& glyphs_;
  int column_ = 0;
};

}  // namespace quorvane
