// Code page 437, the character set of the bulletin-board screen: the glyph that each of its
// 256 bytes shows, as UTF-8, so that a modern terminal displays a message as the board did.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quorvane {

/// The UTF-8 text of the glyph that byte `byte` shows on a code page 437 screen. Bytes 32-126
/// are themselves, byte 0 a blank, 1-31 and 127 the picture glyphs (a smiling face for 1, a
/// left arrow for 27, a house for 127), 128-255 the accented letters, box and block pieces
/// and symbols. Empty when this system cannot name the glyph.
std::string_view cp437_utf8(unsigned char byte);

/// The glyphs of the bytes 128 to 255, in order, as the platform's character set conversion
/// gives them; an entry is empty when the platform cannot convert that byte.
using Cp437UpperGlyphs = std::array<std::string, 128>;

/// The platform's half of the table, converted afresh (cp437_utf8 keeps it after first use).
Cp437UpperGlyphs convert_cp437_upper();

}  // namespace quorvane
