#include "scan/origin.h"

#include <gtest/gtest.h>

#include <string>

#include "text/split.h"

namespace quorvane {
namespace {

// The gateway key is the three cuts of the splitters: the first line, what follows its first
// "@", what precedes the first " Fido" in any case. Random texts over the bytes that matter
// (and the letters that fold onto them) hold the fast search to that composition.
TEST(GatewayKey, CutsTheSameBytesAsTheSplitters) {
  const char alphabet[] = {'@', ' ', 'f', 'F', 'i', 'I', 'd', 'D', 'o', 'O', '\r', '\n', ':', '`'};
  std::uint32_t state = 7;
  auto next = [&](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string text(next(24), ' ');
    for (char& c : text) c = alphabet[next(sizeof alphabet)];
    std::string_view expected = fnfirst_part(fnlast_part(fnfirst_part(text, "\r"), "@"), " Fido");
    std::string_view got = gateway_key(text);
    ASSERT_EQ(got, expected) << testing::PrintToString(text);
    ASSERT_EQ(got.data() - text.data(), expected.data() - text.data())
        << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace quorvane
