// Code page 437, the character set of the bulletin-board screen: the glyph that each of its
// 256 bytes shows, as UTF-8, so that a modern terminal displays a message as the board did.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace quorvane {

/// The glyphs of the bytes 128 to 255, in order, as a character set conversion gives them;
/// an entry is empty when that byte could not be converted.
using Cp437UpperGlyphs = std::array<std::string, 128>;

/// The glyph table of the 256 bytes: bytes 0 to 127 are fixed here, the upper half is the
/// conversion given (the platform's, or any table a test makes).
class Cp437Glyphs {
 public:
  explicit Cp437Glyphs(Cp437UpperGlyphs upper) : upper_(std::move(upper)) {}

  /// The UTF-8 text of the glyph that `byte` shows on a code page 437 screen. Bytes 32-126
  /// are themselves, byte 0 a blank, 1-31 and 127 the picture glyphs (a smiling face for 1,
  /// a left arrow for 27, a house for 127), 128-255 the accented letters, box and block
  /// pieces and symbols of the upper half. Empty when the upper half cannot name the glyph.
  std::string_view utf8(unsigned char byte) const;

 private:
  Cp437UpperGlyphs upper_;
};

}  // namespace quorvane
