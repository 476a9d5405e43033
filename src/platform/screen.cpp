#include "platform/screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace quorvane {
namespace {

constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kErase = "\x1b[2J";
constexpr std::string_view kRight = "\x1b[C";
constexpr std::string_view kLeft = "\x1b[D";
constexpr std::string_view kUp = "\x1b[A";
constexpr std::string_view kDown = "\x1b[B";
constexpr int kTabStop = 8;

}  // namespace

Screen::Screen(int width, GlyphMode mode) : width_(std::max(width, 1)), mode_(mode) {}

void Screen::set_width(int width) {
  width_ = std::max(width, 1);
  if (column_ >= width_) column_ = 0;
}

void Screen::clear(std::string& out) {
  out += kHome;
  out += kErase;
  column_ = 0;
  wrap_pending_ = false;
}

void Screen::item(std::string_view text, std::string& out) {
  if (column_ > 0 && text.size() > static_cast<std::size_t>(width_ - column_)) line_end(out);
  for (char c : text) show_byte(static_cast<unsigned char>(c), out);
}

void Screen::line_end(std::string& out) {
  // A pending wrap needs no extra line: the terminal's line end from the last column lands
  // where the wrap would have put the cursor.
  out += '\n';
  column_ = 0;
  wrap_pending_ = false;
}

void Screen::show_byte(unsigned char byte, std::string& out) {
  switch (byte) {
    case 7:
      out += '\a';
      return;
    case 9:
      tab(out);
      return;
    case 10:
    case 13:
      line_end(out);
      return;
    case 11:
      home(out);
      return;
    case 12:
      clear(out);
      return;
    case 28:
      move_right(out);
      return;
    case 29:
      move_left(out);
      return;
    case 30:
      move_vertically(kUp, out);
      return;
    case 31:
      move_vertically(kDown, out);
      return;
    default:
      show_glyph(byte, out);
  }
}

void Screen::show_glyph(unsigned char byte, std::string& out) {
  if (byte >= 32 && byte < 127) {
    out += static_cast<char>(byte);
  } else if (byte == 0) {
    out += ' ';
  } else {
    std::string_view glyph = mode_ == GlyphMode::kUtf8 ? cp437_utf8(byte) : std::string_view();
    out += glyph.empty() ? std::string_view("?") : glyph;
  }
  advance();
}

void Screen::advance() {
  wrap_pending_ = false;
  if (++column_ == width_) {
    column_ = 0;
    wrap_pending_ = true;
  }
}

void Screen::tab(std::string& out) {
  // Blanks up to the next tab stop, or up to the right edge when that comes first.
  int stop = std::min((column_ / kTabStop + 1) * kTabStop, width_);
  int blanks = stop - column_;
  for (int i = 0; i < blanks; ++i) {
    out += ' ';
    advance();
  }
}

void Screen::move_right(std::string& out) {
  settle_wrap(out);
  if (column_ + 1 < width_) {
    out += kRight;
    ++column_;
  } else {
    line_end(out);  // past the right edge: the start of the next line
  }
}

void Screen::move_left(std::string& out) {
  settle_wrap(out);
  if (column_ == 0) return;
  out += kLeft;
  --column_;
}

void Screen::move_vertically(std::string_view command, std::string& out) {
  settle_wrap(out);
  out += command;
}

void Screen::home(std::string& out) {
  out += kHome;
  column_ = 0;
  wrap_pending_ = false;
}

void Screen::settle_wrap(std::string& out) {
  // A cursor command would act on the last column where the terminal still holds the
  // cursor; finish the wrap first so the terminal and the model agree.
  if (wrap_pending_) line_end(out);
}

}  // namespace quorvane
