/*
 * Checks read_le16 and read_le32 on hand-built byte strings: sign and byte order, offsets inside a
 * 181-byte record, and the failure when a field reaches outside the text.
 */
#include "text/little_endian.h"

#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "support/failure_of.h"

namespace quorvane {
namespace {

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

TEST(LittleEndian, DecodeSignedLittleEndian) {
  EXPECT_EQ(read_le16(bytes({16, 39}), 0), 10000);
  EXPECT_EQ(read_le16(bytes({255, 255}), 0), -1);
  EXPECT_EQ(read_le16(bytes({0, 128}), 0), -32768);
  EXPECT_EQ(read_le16(bytes({255, 127}), 0), 32767);
  EXPECT_EQ(read_le32(bytes({1, 0, 0, 0}), 0), 1);
  EXPECT_EQ(read_le32(bytes({0, 0, 0, 128}), 0), INT32_MIN);
  EXPECT_EQ(read_le32(bytes({255, 255, 255, 255}), 0), -1);
}

TEST(LittleEndian, OffsetsCountFromZeroInsideARecord) {
  std::string rec(181, '\0');
  rec[40] = 0x34;
  rec[41] = 0x12;
  rec[177] = 0x78;
  rec[180] = 0x01;
  // Offset 40 is the index itself: 0x34 is the low byte, 0x12 the high one.
  EXPECT_EQ(read_le16(rec, 40), 0x1234);
  EXPECT_EQ(read_le32(rec, 177), 0x01000078);
  EXPECT_EQ(read_le16(rec, 179), 0x0100);  // the last two bytes
}

TEST(LittleEndian, FieldOutsideTheRecordIsFailureFive) {
  const std::string s = "abcdef";
  auto code_of = [](auto call) { return testing::failure_code(call); };
  // The negative offsets need their own check: -1 cast to size_t plus 2 wraps to 1, which would
  // pass the size test.
  for (int offset : {-1, -2, 5, 10}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(code_of([&] { read_le16(s, offset); }), code::kOutOfDomain);
  }
  EXPECT_EQ(code_of([&] { read_le32(s, 3); }), code::kOutOfDomain);
  // Offset 2 plus 4 bytes is 6, just the size of the text; offset 3 needs a seventh.
  EXPECT_EQ(code_of([&] { read_le32(s, 2); }), 0);
  try {
    read_le32("", 0);
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.location, Location::kReadInt32Field);
  }
}

}  // namespace
}  // namespace quorvane
