// Loading a word of 8 or 4 bytes from any address, in the machine's byte order: one load
// where the bytes are read a word at a time (byte searches, hash keys).
#pragma once

#include <cstdint>
#include <cstring>

namespace quorvane {

inline std::uint64_t load8(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline std::uint32_t load4(const char* bytes) {
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace quorvane
