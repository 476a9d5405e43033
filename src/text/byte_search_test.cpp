#include "text/byte_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/random_text.h"

namespace quorvane {
namespace {

// The first of `a` or `b` from `from` on, one byte at a time.
std::size_t plain_find(const std::string& text, char a, char b, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == a || text[i] == b) return i;
  }
  return text.size();
}

// Random texts of 0 to 40 bytes over the bytes searched for, their neighbours, bytes that
// differ from them only in the high bit, and zero: every word of eight and every tail,
// whatever byte a match lies beside.
TEST(ByteSearch, FindsWhatAByteByByteSearchFinds) {
  const char alphabet[] = {'\r',   '\n',   '@',    ' ',    '\x8d', '\x8a', '\xc0', '\xa0',
                           '\x0c', '\x0e', '\x00', '\xff', '?',    'A',    '\x01', '\x7f'};
  testing::RandomText random(11);
  for (int i = 0; i < 50000; ++i) {
    std::string text = random.text(random.below(41), alphabet);
    std::size_t from = random.below(static_cast<std::uint32_t>(text.size()) + 1);
    ASSERT_EQ(find_either(text, '\r', '\n', from), plain_find(text, '\r', '\n', from))
        << ::testing::PrintToString(text) << " from " << from;
    ASSERT_EQ(find_byte(text, '@', from), plain_find(text, '@', '@', from))
        << ::testing::PrintToString(text) << " from " << from;
    ASSERT_EQ(find_byte(text, '\0'), plain_find(text, '\0', '\0', 0))
        << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace quorvane
