#include "listing/listed_system.h"

#include <gtest/gtest.h>

#include <string>

#include "report/report_line.h"

namespace quorvane {
namespace {

using namespace std::string_literals;

// Each network, the gateway keys without ":" under the network their number names, and the
// keys of other forms read as the classic report reads them; the node is what the classic
// line's node field shows, without its padding, while the number itself is kept for a look-up.
TEST(ListedSystem, KeysAreClassifiedAsTheClassicLineClassifiesThem) {
  struct Case {
    std::string key;
    bool via_gateway;
    Network network;
    std::string node;
    double node_number;
  };
  const Case cases[] = {
      {"1:105/42", true, Network::kFido, "1:105/42", 0},
      {" 1:105/42 ", true, Network::kFido, " 1:105/42 ", 0},  // its own blanks kept
      {"12:34", true, Network::kFido, "12:34", 0},            // ":" wins over digits
      {"1:1/1.123456789 x", true, Network::kFido, "1:1/1.123456789 x", 0},
      {"\x01:\x7f\xff\t"s, true, Network::kFido, "\x01:\x7f\xff\t"s, 0},  // bytes as they stand
      {" 1500", false, Network::kVirtualNet, "1500", 1500},
      {" 0", false, Network::kVirtualNet, "0", 0},
      {" 9999", false, Network::kVirtualNet, "9999", 9999},
      {" 10000", false, Network::kWwivNet, "0", 0},
      {" 12000", false, Network::kWwivNet, "2000", 2000},
      {" 32767", false, Network::kWwivNet, "22767", 22767},
      {"-1", false, Network::kWwivLink, "1", 1},
      {"-2071", false, Network::kWwivLink, "2071", 2071},
      {"-32768", false, Network::kWwivLink, "32768", 32768},
      {" 1500", true, Network::kVirtualNet, "1500", 1500},  // "@ 1500 Fido"
      {"1500", true, Network::kVirtualNet, "1500", 1500},
      {"12000", true, Network::kWwivNet, "2000", 2000},
      {"-5", true, Network::kWwivLink, "5", 5},
      {"105/42", true, Network::kVirtualNet, "105", 105},
      {"", true, Network::kVirtualNet, "0", 0},
      {"no address", true, Network::kVirtualNet, "0", 0},
      {"-0", true, Network::kVirtualNet, "0", 0},
      {"&H10", true, Network::kVirtualNet, "16", 16},
      {"1E4", true, Network::kWwivNet, "0", 0},
      // Numbers the field rounds, or shows in its overflow form: the field's text, trimmed.
      {"2.5", true, Network::kVirtualNet, "3", 2.5},  // "@2.5 Fido"
      {" 2.4", true, Network::kVirtualNet, "2", 2.4},
      {"-.5", true, Network::kWwivLink, "1", 0.5},
      {"9999.5", true, Network::kVirtualNet, "10000", 9999.5},
      {"109999.4", true, Network::kWwivNet, "99999", 99999.4},
      {"109999.5", true, Network::kWwivNet, "%99999.5", 99999.5},
      {" 123456", true, Network::kWwivNet, "%113456", 113456},
      {"-1E20", true, Network::kWwivLink, "%1E+020", 1E20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key \"" + c.key + "\"");
    ListedSystem row = listed_system({.key = c.key, .via_gateway = c.via_gateway, .posts = 40000});
    EXPECT_EQ(row.network, c.network);
    EXPECT_EQ(row.node, c.node);
    EXPECT_EQ(row.node_number, c.node_number);
    if (c.network != Network::kFido) {  // the classic line's node field, its padding gone
      std::string line = report_line(c.key, 1);
      std::size_t field = line.find_first_not_of(' ', line.find(" Node ") + 6);
      EXPECT_EQ(line.substr(field, c.node.size() + 1), c.node + " ") << line;
    }
    EXPECT_EQ(row.posts, 40000u);
    EXPECT_EQ(row.via_gateway, c.via_gateway);
    EXPECT_FALSE(row.identity.has_value());
  }
}

}  // namespace
}  // namespace quorvane
