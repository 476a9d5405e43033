/*
 * Copies runs of printable ASCII whole and looks up each other byte in the glyph table; a name the
 * user gave is first walked as UTF-8 and falls back to that conversion.
 */
#include "listing/glyph_text.h"

#include "text/utf8.h"

namespace quorvane {
namespace {

// Bytes from 128 up fail either way: as negative values where char is signed, as too large where
// it is not.
bool printable(char c) {
  return c >= 32 && c < 127;
}

}  // namespace

void append_glyphs(std::string& out, std::string_view bytes, const Cp437Glyphs& glyphs) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    // A run of printable bytes goes in as it stands, in one append.
    std::size_t end = at;
    while (end < bytes.size() && printable(bytes[end])) ++end;
    out.append(bytes.substr(at, end - at));
    if (end == bytes.size()) return;
    std::string_view glyph = glyphs.utf8(static_cast<unsigned char>(bytes[end]));
    out += glyph.empty() ? std::string_view("?") : glyph;
    at = end + 1;
  }
}

std::string glyph_text(std::string_view bytes, const Cp437Glyphs& glyphs) {
  std::string text;
  text.reserve(bytes.size());
  append_glyphs(text, bytes, glyphs);
  return text;
}

std::string given_name_text(std::string_view name, const Cp437Glyphs& glyphs) {
  for (std::string_view rest = name; !rest.empty();) {
    Utf8Char next = first_utf8_char(rest);
    bool control = next.code_point < 32 || (next.code_point >= 127 && next.code_point < 160);
    // One bad character turns the whole name into glyphs. A length of 0 has to leave here, since
    // removing nothing would loop for ever.
    if (next.length == 0 || control) return glyph_text(name, glyphs);
    rest.remove_prefix(next.length);
  }
  return std::string(name);
}

}  // namespace quorvane
