#include "text/number_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

struct Case {
  std::string text;
  double expected;
};

void expect_all(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE("text <" + c.text + ">");
    EXPECT_EQ(read_number(c.text), c.expected);
  }
}

TEST(ReadNumber, DecimalNumbersAndWhereReadingStops) {
  expect_all({
      {" 10000", 10000},
      {"-1", -1},
      {"", 0},
      {"abc", 0},
      {"12abc", 12},
      {" \t\n42", 42},
      {"\r42", 0},  // only blanks, tabs and line feeds are skipped
      {"1 2", 1},
      {"+5", 5},
      {"+-5", 0},
      {"--5", 0},
      {"1.5", 1.5},
      {".5", 0.5},
      {"12.", 12},
      {".", 0},
      {"-.25e1", -2.5},
      {"1.2.3", 1.2},
  });
}

TEST(ReadNumber, ExponentLettersSignsAndMissingDigits) {
  expect_all({
      {"1E3", 1000},
      {"1e+2", 100},
      {"1d2", 100},
      {"1D-2", 0.01},
      {"12E", 0},
      {"1e+", 0},
      {"1ex", 0},
      {"1e2.5", 100},
      {"1e--2", 0},
      {"E5", 0},
  });
}

TEST(ReadNumber, BasedIntegersAreSigned16BitPatterns) {
  expect_all({
      {"&H10", 16},       {"&hff", 255},  {"&HFFFF", -1}, {"&H7FFF", 32767}, {"&H8000", -32768},
      {"&H0000FFFF", -1}, {"&H10000", 0}, {"&H1G", 1},    {"&H", 0},         {"&O17", 15},
      {"&q17", 15},       {"&17", 15},  // no base letter: octal
      {"&8", 0},                        // octal has no 8
      {"&X7", 0},                       // the X stays and stops the digits
      {"&B101", 5},       {"&b2", 0},     {"&", 0},       {" &H10", 16},     {"-&H10", 0},
  });
}

TEST(ReadNumber, AtMostEighteenMantissaDigits) {
  expect_all({
      {"123456789012345678", 123456789012345678.0},
      {"1234567890123456789", 0},
      {"000000000000000001", 1},
      {"0000000000000000001", 0},  // leading zeros count
      {"1234567890.12345678", 1234567890.12345678},
      {"1234567890.123456789", 0},
      {"0.00000000000000000001", 0},
  });
}

TEST(ReadNumber, PowerOfTenWithinPlusMinus306) {
  expect_all({
      {"1e306", 1e306},
      {"1e307", 0},
      {"0.1e307", 1e306},  // fraction digits lower the power
      {"1e-306", 1e-306},
      {"1e-307", 0},
      {".1e-305", 1e-306},
      {"1.5e-306", 0},
      {"1e-325", 0},
      {"1e99999999999999999999", 0},
      {"17976931348623157e292", 1.7976931348623157e308},
      {"999999999999999999e306", 0},  // beyond the largest number
      {"-999999999999999999e306", 0},
  });
}

TEST(ReadNumber, ValuesAreCorrectlyRounded) {
  // Multiplying by powers of ten would be off in the last bit for these.
  expect_all({
      {"7e-1", 0.7},
      {"0.3", 0.3},
      {"123456789012345678e-17", 1.23456789012345678},
      {"4.35D-300", 4.35e-300},
  });
}

}  // namespace
}  // namespace quorvane
