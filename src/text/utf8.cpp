#include "text/utf8.h"

namespace quorvane {
namespace {

// The sequence length that a lead byte starts, and the bits of the code point it carries.
struct Lead {
  std::size_t length;
  char32_t bits;
};

Lead lead_of(unsigned char byte) {
  if (byte < 0x80) return {1, byte};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, char32_t{byte} & 0x1F};
  if (byte >= 0xE0 && byte <= 0xEF) return {3, char32_t{byte} & 0x0F};
  if (byte >= 0xF0 && byte <= 0xF4) return {4, char32_t{byte} & 0x07};
  return {0, 0};  // a continuation byte, C0, C1 or F5 to FF
}

// The smallest code point that a sequence of `length` bytes may carry: below it, overlong.
char32_t smallest_of(std::size_t length) {
  return length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
}

}  // namespace

Utf8Char first_utf8_char(std::string_view text) {
  if (text.empty()) return {};
  Lead lead = lead_of(static_cast<unsigned char>(text[0]));
  if (lead.length == 0 || text.size() < lead.length) return {};
  char32_t code_point = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return {};
    code_point = (code_point << 6) | (byte & 0x3F);
  }
  bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (lead.length > 1 && (code_point < smallest_of(lead.length) || surrogate)) return {};
  if (code_point > 0x10FFFF) return {};
  return {code_point, lead.length};
}

}  // namespace quorvane
