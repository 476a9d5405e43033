/*
 * Checks number_text and console_number against exact expected texts, most of them held in tables
 * that a loop walks. SCOPED_TRACE names the row that failed, and EXPECT_EQ lets the rows after it
 * still run.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

struct Case {
  double value;
  std::string expected;
};

// Negative zero takes the blank, not "-". Sixteen digits are still written out in full:
// 9999999999999998 stays plain, while 1e16 in the exponent test does not.
TEST(NumberText, WholeNumbersAreExactWithBlankOrMinus) {
  const std::vector<Case> cases = {
      {123, " 123"},
      {-2345, "-2345"},
      {0, " 0"},
      {-0.0, " 0"},
      {1048576, " 1048576"},
      {-32768, "-32768"},
      {32767, " 32767"},
      {999999999999999, " 999999999999999"},
      {1e15, " 1000000000000000"},
      {9999999999999998, " 9999999999999998"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(number_text(c.value), c.expected);
  }
}

// The double nearest 2/3 is 0.66666666666666663, so its sixteen digits end in 6, not 7. Trailing
// zeros go, which leaves " .3" for 0.1 + 0.2.
TEST(NumberText, OtherValuesTakeSixteenDigitsWithoutZeroBeforePoint) {
  const std::vector<Case> cases = {
      {0.25, " .25"},
      {-0.25, "-.25"},
      {0.1, " .1"},
      {1.5, " 1.5"},
      {123456.789, " 123456.789"},
      {2.0 / 3.0, " .6666666666666666"},
      {0.1 + 0.2, " .3"},  // the 17th digit (…04) is not shown
      {-1234.5, "-1234.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(number_text(c.value), c.expected);
  }
}

// The exponent has at least three digits. 0.1 stays plain above, but 0.09999999999999999, just
// below it, needs the exponent.
TEST(NumberText, LargeAndSmallValuesTakeExponentForm) {
  const std::vector<Case> cases = {
      {1.5e16, " 1.5E+016"},
      {1e16, " 1E+016"},
      {-1e16, "-1E+016"},
      {12345678901234567.0, " 1.234567890123457E+016"},
      {0.05, " 5E-002"},
      {-0.099, "-9.9E-002"},
      {1e-300, " 1E-300"},
      {1.7976931348623157e308, " 1.797693134862316E+308"},
      {0.09999999999999999, " 9.999999999999999E-002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(number_text(c.value), c.expected);
  }
}

// The blank for the plus sign joins the caller's own, hence two blanks before 53.
TEST(ConsoleNumber, AddsOneBlankBehindTheNumberText) {
  EXPECT_EQ(console_number(53), " 53 ");
  EXPECT_EQ(console_number(-7), "-7 ");
  EXPECT_EQ("Error " + console_number(53) + " at Address " + console_number(812),
            "Error  53  at Address  812 ");
}

}  // namespace
}  // namespace quorvane
