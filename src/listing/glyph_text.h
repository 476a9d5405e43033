// Bytes from strangers shown as text: every byte that is not printable ASCII as the glyph
// that a code page 437 screen shows for it, in UTF-8, so that no control byte, tab or line
// end stands in a list's field and the list is valid UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "console/cp437.h"

namespace quorvane {

/// Appends `bytes` to `out`: bytes 32 to 126 as themselves, every other byte (0-31, 127,
/// 128-255) as its glyph from `glyphs`, or "?" where `glyphs` has none, as the terminal
/// shows it.
void append_glyphs(std::string& out, std::string_view bytes, const Cp437Glyphs& glyphs);

/// append_glyphs() into a string of its own.
std::string glyph_text(std::string_view bytes, const Cp437Glyphs& glyphs);

/// A name the user gave (an area as the command line named it) as a list shows it: as it
/// stands when it is well-formed UTF-8 without a control character (C0, DEL or C1), so that
/// "Übersicht/SYSOPS.DAT" stays itself; otherwise glyph_text() of its bytes, as for bytes from
/// strangers.
std::string given_name_text(std::string_view name, const Cp437Glyphs& glyphs);

}  // namespace quorvane
