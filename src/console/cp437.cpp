#include "console/cp437.h"

#include <array>

namespace quorvane {
namespace {

// The picture glyphs of the control bytes. Character set converters map these bytes to the
// control characters themselves, not to what the screen shows for them, so they are listed
// here by hand.
constexpr std::array<std::string_view, 32> kLowGlyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};
constexpr std::string_view kDeleteGlyph = "⌂";

// Bytes 32-126, each as itself.
constexpr std::string_view kPrintable =
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

}  // namespace

std::string_view Cp437Glyphs::utf8(unsigned char byte) const {
  if (byte < 32) return kLowGlyphs[byte];
  if (byte < 127) return kPrintable.substr(byte - 32, 1);
  if (byte == 127) return kDeleteGlyph;
  return upper_[byte - 128];
}

}  // namespace quorvane
