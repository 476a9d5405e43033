#include "listing/listed_system.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

using namespace std::string_literals;

// Each network, the gateway keys without ":" under the network their number names, and the
// keys of other forms read as the classic report reads them; the node is the number itself,
// not the rounded digits of the report's field.
TEST(ListedSystem, KeysAreClassifiedAsTheClassicLineClassifiesThem) {
  struct Case {
    std::string key;
    bool via_gateway;
    Network network;
    std::string node;
  };
  const Case cases[] = {
      {"1:105/42", true, Network::kFido, "1:105/42"},
      {" 1:105/42 ", true, Network::kFido, " 1:105/42 "},  // its own blanks kept
      {"12:34", true, Network::kFido, "12:34"},            // ":" wins over digits
      {"1:1/1.123456789 x", true, Network::kFido, "1:1/1.123456789 x"},
      {"\x01:\x7f\xff\t"s, true, Network::kFido, "\x01:\x7f\xff\t"s},  // bytes as they stand
      {" 1500", false, Network::kVirtualNet, "1500"},
      {" 0", false, Network::kVirtualNet, "0"},
      {" 9999", false, Network::kVirtualNet, "9999"},
      {" 10000", false, Network::kWwivNet, "0"},
      {" 12000", false, Network::kWwivNet, "2000"},
      {" 32767", false, Network::kWwivNet, "22767"},
      {"-1", false, Network::kWwivLink, "1"},
      {"-2071", false, Network::kWwivLink, "2071"},
      {"-32768", false, Network::kWwivLink, "32768"},
      {" 1500", true, Network::kVirtualNet, "1500"},  // "@ 1500 Fido"
      {"1500", true, Network::kVirtualNet, "1500"},
      {"12000", true, Network::kWwivNet, "2000"},
      {"-5", true, Network::kWwivLink, "5"},
      {"105/42", true, Network::kVirtualNet, "105"},
      {"", true, Network::kVirtualNet, "0"},
      {"no address", true, Network::kVirtualNet, "0"},
      {"-0", true, Network::kVirtualNet, "0"},
      {"&H10", true, Network::kVirtualNet, "16"},
      {"1E4", true, Network::kWwivNet, "0"},
      {" 2.5", true, Network::kVirtualNet, "2.5"},
      {"-.5", true, Network::kWwivLink, ".5"},
      {"-1E20", true, Network::kWwivLink, "1E+020"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key \"" + c.key + "\"");
    ListedSystem row = listed_system({.key = c.key, .via_gateway = c.via_gateway, .posts = 40000});
    EXPECT_EQ(row.network, c.network);
    EXPECT_EQ(row.node, c.node);
    EXPECT_EQ(row.posts, 40000u);
    EXPECT_EQ(row.via_gateway, c.via_gateway);
    EXPECT_FALSE(row.identity.has_value());
  }
}

TEST(ListedSystem, NetworkNames) {
  EXPECT_EQ(network_name(Network::kFido), "Fido");
  EXPECT_EQ(network_name(Network::kVirtualNet), "VirtualNET");
  EXPECT_EQ(network_name(Network::kWwivNet), "WWIVnet");
  EXPECT_EQ(network_name(Network::kWwivLink), "WWIVlink");
}

}  // namespace
}  // namespace quorvane
