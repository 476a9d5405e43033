#include "nodelist/crc16.h"

#include <array>

namespace quorvane {
namespace {

// kTables[0][x] is the CRC of the byte x alone; kTables[k][x] that of x followed by k zero
// bytes. Eight bytes then cost eight independent look-ups instead of a chain of eight, which
// reads a large nodelist about four times as fast.
using Tables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr Tables make_tables() {
  Tables tables{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned crc = byte << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    tables[0][byte] = static_cast<std::uint16_t>(crc);
  }
  for (std::size_t k = 1; k < 8; ++k) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      unsigned before = tables[k - 1][byte];
      tables[k][byte] = static_cast<std::uint16_t>((before << 8) ^ tables[0][before >> 8]);
    }
  }
  return tables;
}

constexpr Tables kTables = make_tables();

unsigned at(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

}  // namespace

std::uint16_t crc16_xmodem(std::uint16_t crc, std::string_view bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    unsigned first = at(bytes, i) ^ (crc >> 8u), second = at(bytes, i + 1) ^ (crc & 0xFFu);
    crc = static_cast<std::uint16_t>(kTables[7][first] ^ kTables[6][second] ^
                                     kTables[5][at(bytes, i + 2)] ^ kTables[4][at(bytes, i + 3)] ^
                                     kTables[3][at(bytes, i + 4)] ^ kTables[2][at(bytes, i + 5)] ^
                                     kTables[1][at(bytes, i + 6)] ^ kTables[0][at(bytes, i + 7)]);
  }
  for (; i < bytes.size(); ++i) {
    crc = static_cast<std::uint16_t>((crc << 8) ^ kTables[0][((crc >> 8) ^ at(bytes, i)) & 0xFF]);
  }
  return crc;
}

}  // namespace quorvane
