#include "listing/system_address.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The forms one node's key takes in posts give one address; keys that are no address none;
// the numbered networks' nodes their own form.
TEST(SystemAddress, EveryFormOfOneNodesKeyGivesOneAddress) {
  struct Case {
    Network network;
    std::string node;
    std::string address;
  };
  const Case cases[] = {
      {Network::kFido, " 1:105/42", "1:105/42"},
      {Network::kFido, "01:105/042", "1:105/42"},
      {Network::kFido, "1:105/42.0", "1:105/42"},
      {Network::kFido, "1:105/42@fidonet", "1:105/42"},
      {Network::kFido, "2:250/1200.15 ", "2:250/1200.15"},
      {Network::kFido, "2:250/01200.015@fidonet", "2:250/1200.15"},
      {Network::kFido, "12:34", ""},
      {Network::kFido, "1:1/1.123456789 x", ""},
      {Network::kFido, "1:70000/1", ""},
      {Network::kFido, "1:105/42 x", ""},
      {Network::kVirtualNet, "1500", "@1500.VirtualNET"},
      {Network::kWwivNet, "2000", "@2000.WWIVnet"},
      {Network::kWwivLink, "2071", "@2071.WWIVlink"},
      {Network::kFido, "65535:65535/65535.65535", "65535:65535/65535.65535"},
      {Network::kFido, "0:0/0", "0:0/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    ListedSystem system;
    system.network = c.network;
    system.node = c.node;
    EXPECT_EQ(system_address(system), c.address);
    // Written into a row's own buffer, within the room it is given.
    std::string buffer(system_address_room(system), '#');
    char* end = put_system_address(buffer.data(), system);
    EXPECT_EQ(std::string(buffer.data(), end), c.address);
  }
}

}  // namespace
}  // namespace quorvane
