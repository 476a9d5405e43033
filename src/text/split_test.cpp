/*
 * Runs before_first and after_first over one table, so that each row fixes both sides of the same
 * cut, and checks equal_folded on pairs of literals.
 */
#include "text/split.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

// The text, the delimiter, then what before_first and after_first must return.
struct SplitCase {
  std::string s, d, first, last;
};

// Where the delimiter is missing, both results are the whole text, as for "AREA1" and ".". In
// "aaab" the match for "AA" at offset 0 wins over the one at 1, leaving "ab".
TEST(Split, CutsAtTheLeftmostOccurrenceIgnoringLetterCase) {
  const SplitCase cases[] = {
      {"AREA1.DAT", ".", "AREA1", "DAT"},
      {"AREA1", ".", "AREA1", "AREA1"},
      {"C:\\B.1\\AREA1.DAT", ".", "C:\\B", "1\\AREA1.DAT"},
      {"A.B.C", ".", "A", "B.C"},
      {"x@9:99/9 fido", "@", "x", "9:99/9 fido"},
      {"9:99/9 fido", " Fido", "9:99/9", ""},
      {"Net 5 FiDo x", " fido", "Net 5", " x"},
      {"@ABC", "@", "", "ABC"},
      {"ABC@", "@", "ABC", ""},
      {"ABC", "", "", "ABC"},
      {"", "", "", ""},
      {"", ".", "", ""},
      {"AB", "ABC", "AB", "AB"},
      {"aaab", "AA", "", "ab"},
      {"x\x84y", "\x8e", "x\x84y", "x\x84y"},  // bytes above 127 are not folded
      {"a[b", "{", "a[b", "a[b"},              // only a-z fold, not the bytes around them
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("s=" + c.s + " d=" + c.d);
    EXPECT_EQ(before_first(c.s, c.d), c.first);
    EXPECT_EQ(after_first(c.s, c.d), c.last);
  }
}

// A prefix must not count as equal, whichever side is shorter.
TEST(Split, FoldedEqualityNeedsTheSameLength) {
  EXPECT_TRUE(equal_folded("Fido Gateway", "FIDO GATEWAY"));
  EXPECT_FALSE(equal_folded("FIDO GATEWA", "FIDO GATEWAY"));
  EXPECT_FALSE(equal_folded("FIDO GATEWAYS", "FIDO GATEWAY"));
  EXPECT_TRUE(equal_folded("", ""));
}

}  // namespace
}  // namespace quorvane
