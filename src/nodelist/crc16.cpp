#include "nodelist/crc16.h"

#include <array>

namespace quorvane {
namespace {

// The CRC of each byte value alone, so that a byte costs one table look-up.
constexpr std::array<std::uint16_t, 256> make_table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned crc = byte << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    table[byte] = static_cast<std::uint16_t>(crc);
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kTable = make_table();

}  // namespace

std::uint16_t crc16_xmodem(std::uint16_t crc, std::string_view bytes) {
  for (char c : bytes) {
    unsigned index = ((crc >> 8) ^ static_cast<unsigned char>(c)) & 0xFF;
    crc = static_cast<std::uint16_t>((crc << 8) ^ kTable[index]);
  }
  return crc;
}

}  // namespace quorvane
