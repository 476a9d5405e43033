// One row of a list: a sending system of an area as the list formats show it, its network,
// its node, its posts and the way they came, read from its origin key by the rules of the
// classic report line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scan/area_count.h"

namespace quorvane {

enum class Network { kFido, kVirtualNet, kWwivNet, kWwivLink };

/// "Fido", "VirtualNET", "WWIVnet" or "WWIVlink".
std::string_view network_name(Network network);

/// What a node list says of a system. Lists show these columns only when asked for them.
struct SystemIdentity {
  std::string name;
  std::string location;
  std::string sysop;
  std::string status;
};

struct ListedSystem {
  Network network = Network::kVirtualNet;
  /// The node number as its number text without the leading blank ("1500", "2.5"), or a
  /// FidoNet address as the key holds it; bytes as they stand, not yet shown as glyphs.
  std::string node;
  std::uint64_t posts = 0;
  bool via_gateway = false;
  /// Filled by a node-list look-up; empty when none was made or the list does not name it.
  std::optional<SystemIdentity> identity;
};

/// The row of `system`. A key holding ":" is a FidoNet address, its node the key itself;
/// any other key is read back as a number as the classic report reads it: 0 to 9999 is a
/// VirtualNET node, above 9999 a WWIVnet node plus 10000, below 0 a WWIVlink node negated.
/// So a gateway key without ":" is listed under the network its number names.
ListedSystem listed_system(const TalliedSystem& system);

}  // namespace quorvane
