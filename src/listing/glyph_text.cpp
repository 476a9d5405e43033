#include "listing/glyph_text.h"

namespace quorvane {

void append_glyphs(std::string& out, std::string_view bytes, const Cp437Glyphs& glyphs) {
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      out += c;
      continue;
    }
    std::string_view glyph = glyphs.utf8(byte);
    out += glyph.empty() ? std::string_view("?") : glyph;
  }
}

std::string glyph_text(std::string_view bytes, const Cp437Glyphs& glyphs) {
  std::string text;
  text.reserve(bytes.size());
  append_glyphs(text, bytes, glyphs);
  return text;
}

}  // namespace quorvane
