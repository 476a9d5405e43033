// One row of a list: a sending system of an area as the list formats show it, its network,
// its node, its posts and the way they came, read from its origin key by the rules of the
// classic report line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "history/area_since.h"
#include "report/system_key.h"
#include "scan/area_count.h"

namespace quorvane {

/// What a node list says of a system. Lists show these columns only when asked for them.
struct SystemIdentity {
  std::string name;
  std::string location;
  std::string sysop;
  std::string status;
};

struct ListedSystem {
  Network network = Network::kVirtualNet;
  /// The node as the classic report line's node field shows it, without the field's
  /// padding ("1500", "3" for 2.5), or a FidoNet address as the key holds it; bytes as they
  /// stand, not yet shown as glyphs.
  std::string node;
  /// The node number itself (2.5), for a look-up; 0 for a FidoNet address.
  double node_number = 0;
  std::uint64_t posts = 0;
  bool via_gateway = false;
  /// Filled by a node-list look-up; empty when none was made or the list does not name it.
  std::optional<SystemIdentity> identity;
  /// With a history: when the area first and last listed the system, and how its posts
  /// moved since the area's previous run.
  std::optional<SystemSince> since{};
};

/// The row of `system`. A key holding ":" is a FidoNet address, its node the key itself;
/// any other key names a network and node as the classic report line reads it
/// (numbered_key()). So a gateway key without ":" is listed under the network its number
/// names, with the node the classic line shows.
ListedSystem listed_system(const TalliedSystem& system);

}  // namespace quorvane
