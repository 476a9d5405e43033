#include "nodelist/crc16.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(Crc16, GivesTheXmodemValuesAndContinuesAcrossPieces) {
  EXPECT_EQ(crc16_xmodem(0, ""), 0);
  EXPECT_EQ(crc16_xmodem(0, "123456789"), 0x31C3);  // the CRC's published check value
  EXPECT_EQ(crc16_xmodem(0, "A"), 0x58E5);
  EXPECT_EQ(crc16_xmodem(crc16_xmodem(0, "1234"), "56789"), 0x31C3);
  EXPECT_EQ(crc16_xmodem(0, std::string_view("\xff\x00", 2)),
            crc16_xmodem(crc16_xmodem(0, "\xff"), std::string_view("\0", 1)));
}

}  // namespace
}  // namespace quorvane
