// Searching the short texts that are searched for every post (a text's first line, the
// address in it: mostly 10 to 40 bytes) for a byte, eight bytes at a time. On texts that
// short the C library's memchr costs more in its call and set-up than in its search, and
// the line end takes two of them (one for CR, one for LF); one pass here finds either.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/word_load.h"

namespace quorvane {
namespace byte_search {

inline constexpr std::uint64_t kOnes = 0x0101010101010101u;

/// The high bit of every byte of `word` that equals `byte`. A borrow can mark a byte above
/// a true match as well, never one below it, so the lowest mark is always exact.
inline std::uint64_t matches(std::uint64_t word, char byte) {
  std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
  return (x - kOnes) & ~x & (kOnes << 7);
}

}  // namespace byte_search

/// The offset of the first `a` or `b` in `text` from offset `from` on; text.size() when
/// there is none.
inline std::size_t find_either(std::string_view text, char a, char b, std::size_t from = 0) {
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t word = load8(text.data() + i);
      std::uint64_t found = byte_search::matches(word, a) | byte_search::matches(word, b);
      if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found) / 8);
    }
  }
  for (; i < text.size(); ++i) {
    if (text[i] == a || text[i] == b) return i;
  }
  return text.size();
}

/// The offset of the first `byte` in `text` from offset `from` on; text.size() when there
/// is none.
inline std::size_t find_byte(std::string_view text, char byte, std::size_t from = 0) {
  return find_either(text, byte, byte, from);
}

}  // namespace quorvane
