#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

TEST(FirstUtf8Char, ReadsEachWellFormedLength) {
  struct Case {
    std::string text;
    char32_t code_point;
    std::size_t length;
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\x7f", 0x7F, 1},
      {"\xc2\x80", 0x80, 2},         // the first C1 control: well-formed, masked by its user
      {"\xc2\x9b", 0x9B, 2},         // CSI
      {"\xc3\xa9tc", U'\u00e9', 2},  // only the first character is read
      {"\xe2\x82\xac", U'\u20ac', 3},
      {"\xed\x9f\xbf", 0xD7FF, 3},  // just below the surrogates
      {"\xf0\x9f\x98\x80", 0x1F600, 4},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Utf8Char got = first_utf8_char(c.text);
    EXPECT_EQ(got.code_point, c.code_point);
    EXPECT_EQ(got.length, c.length);
  }
}

TEST(FirstUtf8Char, RefusesWhatIsNotWellFormed) {
  const std::string cases[] = {
      "",
      "\x9b",              // a C1 byte alone, as a Latin-1 text holds it
      "\x80",              // a continuation byte without a lead
      "\xc0\x9b",          // overlong: CSI in two bytes from C0
      "\xc1\xbf",          // overlong
      "\xe0\x82\x9b",      // overlong in three bytes
      "\xf0\x80\x82\x9b",  // overlong in four bytes
      "\xed\xa0\x80",      // a surrogate
      "\xf4\x90\x80\x80",  // past U+10FFFF
      "\xf5\x80\x80\x80",  // a lead byte no sequence starts with
      "\xc2",              // cut short
      "\xe2\x82",          // cut short
      "\xc2\x41",          // a lead byte followed by a plain letter
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(first_utf8_char(text).length, 0u);
  }
}

}  // namespace
}  // namespace quorvane
