#include "console/screen.h"

#include <algorithm>

#include "console/cp437.h"

namespace quorvane {
namespace {

constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kErase = "\x1b[2J";

}  // namespace

Screen::Screen(int width, GlyphMode mode, const Cp437Glyphs& glyphs)
    : width_(std::max(width, 1)), mode_(mode), glyphs_(glyphs) {}

void Screen::set_width(int width) {
  width_ = std::max(width, 1);
  if (column_ >= width_) column_ = 0;
}

void Screen::clear(std::string& out) {
  out += kHome;
  out += kErase;
  column_ = 0;
}

void Screen::item(std::string_view text, std::string& out) {
  if (column_ > 0 && text.size() > static_cast<std::size_t>(width_ - column_)) line_end(out);
  for (char c : text) show_glyph(static_cast<unsigned char>(c), out);
}

void Screen::line_end(std::string& out) {
  // After a line filled to its last column the terminal still holds the cursor there: its
  // line end lands where the wrap would have put the cursor, so no extra line is needed.
  out += '\n';
  column_ = 0;
}

void Screen::show_glyph(unsigned char byte, std::string& out) {
  if (byte >= 32 && byte < 127) {
    out += static_cast<char>(byte);
  } else if (byte == 0) {
    out += ' ';
  } else {
    std::string_view glyph = mode_ == GlyphMode::kUtf8 ? glyphs_.utf8(byte) : std::string_view();
    out += glyph.empty() ? std::string_view("?") : glyph;
  }
  advance();
}

void Screen::advance() {
  if (++column_ == width_) column_ = 0;
}

}  // namespace quorvane
