// The upper half of code page 437 as this system's character set conversion gives it (iconv
// on POSIX, MultiByteToWideChar on Windows), and the glyph table the consoles show with.
#pragma once

#include "console/cp437.h"

namespace quorvane {

/// The glyphs of the bytes 128 to 255, converted afresh; an entry is empty when the system
/// cannot convert that byte.
Cp437UpperGlyphs convert_cp437_upper();

/// The glyph table with this system's upper half, converted on first use and kept.
inline const Cp437Glyphs& system_cp437_glyphs() {
  static const Cp437Glyphs glyphs(convert_cp437_upper());
  return glyphs;
}

}  // namespace quorvane
