#include "report/system_key.h"

#include <gtest/gtest.h>

#include <string>

#include "text/number_read.h"
#include "text/number_text.h"

namespace quorvane {
namespace {

TEST(SystemKey, NetworkNames) {
  EXPECT_EQ(network_name(Network::kFido), "Fido");
  EXPECT_EQ(network_name(Network::kVirtualNet), "VirtualNET");
  EXPECT_EQ(network_name(Network::kWwivNet), "WWIVnet");
  EXPECT_EQ(network_name(Network::kWwivLink), "WWIVlink");
}

// The number text of every network code is read directly, to what the number reading rule
// reads from it; each network's first and last code names its first and last node.
TEST(SystemKey, EveryNetworkCodeReadsAsTheGeneralRuleReadsIt) {
  for (int code = -32768; code <= 32767; ++code) {
    std::string key = number_text(code);
    ASSERT_EQ(network_code(key), code) << key;
    ASSERT_EQ(read_number(key), code) << key;
  }
  struct Case {
    std::string key;
    Network network;
    double node;
  };
  const Case cases[] = {
      {" 0", Network::kVirtualNet, 0},      {" 9999", Network::kVirtualNet, 9999},
      {" 10000", Network::kWwivNet, 0},     {" 32767", Network::kWwivNet, 22767},
      {"-1", Network::kWwivLink, 1},        {"-32768", Network::kWwivLink, 32768},
      {" 99999", Network::kWwivNet, 89999}, {"-99999", Network::kWwivLink, 99999},
  };
  for (const Case& c : cases) {
    NumberedKey numbered = numbered_key(c.key);
    EXPECT_EQ(numbered.network, c.network) << c.key;
    EXPECT_EQ(numbered.node, c.node) << c.key;
  }
}

// Keys near the form of a network code are left to the general rule.
TEST(SystemKey, OtherFormsAreNoNetworkCode) {
  for (std::string key :
       {"", " ", "-", "5", "+5", " 5 ", "- 5", " 123456", " 1.5", " 1E3", " &H10", "\t5", " 5x"}) {
    EXPECT_EQ(network_code(key), std::nullopt) << '"' << key << '"';
  }
  EXPECT_EQ(numbered_key(" 1E3").node, 1000);
  EXPECT_EQ(numbered_key(" 123456").network, Network::kWwivNet);
  EXPECT_TRUE(is_fido_address("1:105/42"));
  EXPECT_FALSE(is_fido_address(" 1500"));
}

}  // namespace
}  // namespace quorvane
