// The columns of the table formats (TSV, CSV) and the fields of a JSON system: the five that
// every list has, and the node list's identity columns when they are asked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "listing/listed_area.h"

namespace quorvane {

/// Which columns beyond area, network, node, posts, via and address a list shows.
struct ListColumns {
  bool identity = false;  // name, location, sysop, status (empty where no list names it)
  bool history = false;   // first_seen, last_seen, previous, change (--history)
};

/// The names of the columns shown: "area", "network", "node", "posts", "via", "address"
/// (system_address(): empty where the key is no address), then with `identity` "name",
/// "location", "sysop", "status", then with `history` "first_seen", "last_seen", "previous",
/// "change".
std::vector<std::string_view> column_names(const ListColumns& columns);

/// "gateway" for posts that came through the gateway, "network" otherwise.
std::string_view via_name(bool via_gateway);

}  // namespace quorvane
