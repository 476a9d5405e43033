#include "driver/diagnostic.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

TEST(MaskedControls, MasksEveryControlByteOrCharacter) {
  struct Case {
    std::string line;
    bool utf8;
    std::string masked;
  };
  const Case cases[] = {
      {"\x1b[2J\x07\n\x7f", false, "?[2J???"},
      {"\x1b[2J\x07\n\x7f", true, "?[2J???"},
      {"a\x80\x9b\x9f\xa0\xff", false, "a???\xa0\xff"},  // C1 masked, Latin-1 letters kept
      {"\xc2\x9b"
       "2J \xc2\x80 \xc2\x9f",
       true, "?2J ? ?"},  // C1 as characters
      {"\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true,
       "\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},  // letters and symbols kept
      {"\x9b"
       "2J",
       true, "?2J"},  // a C1 byte alone is no character
      {"\xc0\x9b \xe0\x82\x9b \xed\xa0\x80 \xc2", true, "?? ??? ??? ?"},  // each invalid byte
      {"\xc2\x9b", false, "\xc2?"},  // outside UTF-8 only the C1 byte is a control
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.line) + (c.utf8 ? " utf8" : ""));
    EXPECT_EQ(masked_controls(c.line, c.utf8), c.masked);
  }
}

}  // namespace
}  // namespace quorvane
