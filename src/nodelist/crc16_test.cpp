/*
 * Checks crc16_xmodem against known values and against a plain bitwise CRC, for whole inputs and
 * for inputs split over two calls.
 */
#include "nodelist/crc16.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

// The CRC bit by bit, as the standard defines it.
std::uint16_t crc_by_bits(std::string_view bytes) {
  unsigned crc = 0;
  for (char c : bytes) {
    crc ^= static_cast<unsigned>(static_cast<unsigned char>(c)) << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    // The shifts leave bits above the sixteenth; the test looks at 0x8000 alone, so they can wait
    // until the byte is done.
    crc &= 0xFFFF;
  }
  return static_cast<std::uint16_t>(crc);
}

TEST(Crc16, GivesTheXmodemValues) {
  EXPECT_EQ(crc16_xmodem(0, ""), 0);
  EXPECT_EQ(crc16_xmodem(0, "123456789"), 0x31C3);  // the CRC's published check value
  EXPECT_EQ(crc16_xmodem(0, "A"), 0x58E5);
}

TEST(Crc16, AnyLengthAndAnySplitGiveTheBitwiseValue) {
  std::string bytes;
  unsigned state = 12345;
  for (int i = 0; i < 100; ++i) {
    // A fixed start gives the same bytes in each run.
    state = state * 1103515245 + 12345;
    bytes += static_cast<char>(state >> 16);
  }
  // Lengths 0 to 100 meet each remainder after the eight-byte steps.
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    const std::string_view piece = std::string_view(bytes).substr(0, length);
    ASSERT_EQ(crc16_xmodem(0, piece), crc_by_bits(piece)) << length;
    // For 100 bytes the cut is at 33, so the second call continues from the first one's CRC.
    const std::size_t cut = length / 3;
    ASSERT_EQ(crc16_xmodem(crc16_xmodem(0, piece.substr(0, cut)), piece.substr(cut)),
              crc_by_bits(piece))
        << length;
  }
}

}  // namespace
}  // namespace quorvane
