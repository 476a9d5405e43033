/*
 * Checks the reading of gateway keys against a table of accepted and refused texts, then the boss
 * and packing of an address.
 */
#include "nodelist/fido_address.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

TEST(FidoAddress, KeysReadAsAddressesWithBlanksAroundAndADomainDropped) {
  // The rows stand on both sides of each rule: 65535 is the highest number taken and 65536 is
  // refused, outer blanks are dropped but one inside is not, and a point may be 0 but not missing.
  const struct {
    std::string key;
    std::optional<FidoAddress> address;
  } cases[] = {
      {"1:105/42", FidoAddress{1, 105, 42, 0}},
      {"2:250/1200.15", FidoAddress{2, 250, 1200, 15}},
      {"  2:250/1200.15 ", FidoAddress{2, 250, 1200, 15}},
      {"2:250/1200.15@fidonet", FidoAddress{2, 250, 1200, 15}},
      {" 1:1/0 @fidonet ", FidoAddress{1, 1, 0, 0}},
      {"1:105/42.0", FidoAddress{1, 105, 42, 0}},
      {"65535:65535/65535.65535", FidoAddress{65535, 65535, 65535, 65535}},
      {"1:105/65536", std::nullopt},
      {"1:105/ 42", std::nullopt},
      {"1:105", std::nullopt},
      {"1:105/42.", std::nullopt},
      {":105/42", std::nullopt},
      {"1:105/42.1.2", std::nullopt},
      {"1:105/-4", std::nullopt},
      {"1:105/+4", std::nullopt},
      {"1:105/000042", std::nullopt},
      {"z1:105/42", std::nullopt},
      {"", std::nullopt},
      {"@1:105/42", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(address_of_key(c.key), c.address);
  }
}

TEST(FidoAddress, APointsBossIsItsNodeAndPackingKeepsAddressesApart) {
  FidoAddress point{2, 250, 1200, 15};
  EXPECT_EQ(point.boss(), (FidoAddress{2, 250, 1200, 0}));
  EXPECT_NE(point.packed(), point.boss().packed());
  // The same four numbers in reverse order must give another key, which a packing that ignored
  // position, such as a sum, would not.
  EXPECT_NE((FidoAddress{1, 2, 3, 4}).packed(), (FidoAddress{4, 3, 2, 1}).packed());
}

}  // namespace
}  // namespace quorvane
