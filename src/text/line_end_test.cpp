#include "text/line_end.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

TEST(LineEnd, TheFirstCrOrLfWhicheverComesFirst) {
  const struct {
    std::string text;
    std::size_t end;
  } cases[] = {
      {"", 0},           {"no end", 6},
      {"abc\rdef", 3},   {"abc\ndef", 3},
      {"ab\ncd\ref", 2},                                  // an LF before the first CR
      {"ab\rcd\nef", 2},                                  // a CR before the first LF
      {"\r\n", 0},       {std::string("a\0b\rc", 5), 3},  // a zero byte is data
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(line_end(c.text), c.end);
  }
}

}  // namespace
}  // namespace quorvane
