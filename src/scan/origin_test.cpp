#include "scan/origin.h"

#include <gtest/gtest.h>

#include <string>

#include "support/area_builder.h"
#include "support/random_text.h"
#include "text/number_text.h"
#include "text/split.h"

namespace quorvane {
namespace {

// The gateway key is the three cuts of the splitters: the first line, what follows its first
// "@", what precedes the first " Fido" in any case. Random texts over the bytes that matter
// (and the letters that fold onto them) hold the fast search to that composition.
TEST(GatewayKey, CutsTheSameBytesAsTheSplitters) {
  const char alphabet[] = {'@', ' ', 'f', 'F', 'i', 'I', 'd', 'D', 'o', 'O', '\r', '\n', ':', '`'};
  testing::RandomText random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random.text(random.below(24), alphabet);
    std::string_view line = before_first(before_first(text, "\r"), "\n");
    std::string_view expected = before_first(after_first(line, "@"), " Fido");
    std::string_view got = gateway_key(text);
    ASSERT_EQ(got, expected) << ::testing::PrintToString(text);
    ASSERT_EQ(got.data() - text.data(), expected.data() - text.data())
        << ::testing::PrintToString(text);
    std::string_view of_line = gateway_line_key(line);
    ASSERT_EQ(of_line, expected) << ::testing::PrintToString(text);
    ASSERT_EQ(of_line.data(), got.data()) << ::testing::PrintToString(text);
  }
}

TEST(GatewayTest, TwelveSenderBytesFoldedAreFidoGateway) {
  const std::string record = std::string(8, 'h') + "fIDO gATEWAYS" + std::string(160, 'r');
  const std::pair<std::string, bool> cases[] = {
      {record, true},
      {record.substr(0, 20), true},   // exactly the 12 bytes
      {record.substr(0, 19), false},  // one short
      {record.substr(0, 8), false},
      {std::string(8, 'h') + "FIDO  GATEWAY" + std::string(160, 'r'), false},
      {std::string(8, 'h') + "FIDO GATEWA" + std::string(161, '\0'), false},
      // A fold that only clears bit 5 would take a NUL for the blank.
      {std::string(8, 'h') + std::string("FIDO\0GATEWAY", 12) + std::string(161, 'r'), false},
  };
  for (const auto& [bytes, gateway] : cases) {
    EXPECT_EQ(is_gateway_post(bytes), gateway) << ::testing::PrintToString(bytes.substr(0, 24));
  }
}

// Every byte value at every place of the sender: a gateway post exactly when the byte folds
// to the letter (or is the blank) that "FIDO GATEWAY" has there.
TEST(GatewayTest, EachByteOfTheSenderIsComparedFolded) {
  const std::string gateway = "FIDO GATEWAY";
  for (std::size_t at = 0; at < gateway.size(); ++at) {
    for (int value = 0; value < 256; ++value) {
      std::string sender = gateway;
      sender[at] = static_cast<char>(value);
      const std::string record = std::string(8, 'h') + sender + std::string(161, 'r');
      EXPECT_EQ(is_gateway_post(record), fold_letter(sender[at]) == gateway[at])
          << "byte " << value << " at " << at;
    }
  }
}

// A network post's key is its code's number text, for every code.
TEST(NetworkKey, IsTheNumberTextOfTheCode) {
  for (int code = INT16_MIN; code <= INT16_MAX; ++code) {
    const std::string record = testing::header_record("Sysop #1", static_cast<std::int16_t>(code));
    ASSERT_EQ(network_key(record), number_text(code)) << code;
  }
}

}  // namespace
}  // namespace quorvane
