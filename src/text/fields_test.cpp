/*
 * Checks fnint and fnlong on hand-built byte strings: sign and byte order, positions inside a
 * 181-byte record, and the failure when a field reaches outside the text.
 */
#include "text/fields.h"

#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"

namespace quorvane {
namespace {

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

TEST(Fields, DecodeSignedLittleEndian) {
  // Low byte first: 16 + 39 * 256 = 10000.
  EXPECT_EQ(fnint(bytes({16, 39}), 1), 10000);
  EXPECT_EQ(fnint(bytes({255, 255}), 1), -1);
  EXPECT_EQ(fnint(bytes({0, 128}), 1), -32768);
  EXPECT_EQ(fnint(bytes({255, 127}), 1), 32767);
  EXPECT_EQ(fnlong(bytes({1, 0, 0, 0}), 1), 1);
  EXPECT_EQ(fnlong(bytes({0, 0, 0, 128}), 1), INT32_MIN);
  EXPECT_EQ(fnlong(bytes({255, 255, 255, 255}), 1), -1);
}

TEST(Fields, PositionsCountFromOneInsideARecord) {
  std::string rec(181, '\0');
  rec[40] = 0x34;
  rec[41] = 0x12;
  rec[177] = 0x78;
  rec[180] = 0x01;
  EXPECT_EQ(fnint(rec, 41), 0x1234);
  // Position 178 covers indexes 177 to 180; the two middle bytes stay zero.
  EXPECT_EQ(fnlong(rec, 178), 0x01000078);
  EXPECT_EQ(fnint(rec, 180), 0x0100);  // the last two bytes
}

TEST(Fields, FieldOutsideTheRecordIsFailureFive) {
  const std::string s = "abcdef";
  auto code_of = [](auto call) {
    try {
      call();
    } catch (const Failure& f) {
      return f.code;
    }
    return 0;
  };
  // In six bytes, position 6 leaves one byte and 11 starts past the end.
  for (int p : {0, -1, 6, 11}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(code_of([&] { fnint(s, p); }), code::kIllegalCall);
  }
  EXPECT_EQ(code_of([&] { fnlong(s, 4); }), code::kIllegalCall);
  // Positions 3 to 6 are exactly the last four bytes, so nothing is thrown.
  EXPECT_EQ(code_of([&] { fnlong(s, 3); }), 0);
  try {
    fnlong("", 1);
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.site, Site::kDecodeLong);
  }
}

}  // namespace
}  // namespace quorvane
