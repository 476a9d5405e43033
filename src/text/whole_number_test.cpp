/*
 * Checks whole_number at the upper limits of its number types and on texts that must give nothing.
 */
#include "text/whole_number.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quorvane {
namespace {

TEST(WholeNumber, IsDigitsAloneThatFitTheType) {
  EXPECT_EQ(whole_number<unsigned>("8"), 8u);
  EXPECT_EQ(whole_number<unsigned>("007"), 7u);
  EXPECT_EQ(whole_number<std::uint32_t>("4294967295"), 4294967295u);
  EXPECT_EQ(whole_number<std::uint32_t>("4294967296"), std::nullopt);
  EXPECT_EQ(whole_number<int>("2147483648"), std::nullopt);
  // "-1" must fail on its sign: all_digits refuses it before std::from_chars, which accepts a
  // minus for int.
  for (const char* other : {"", "-1", "+1", " 1", "1 ", "1x", "0x1", "1.0"}) {
    EXPECT_EQ(whole_number<int>(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace quorvane
