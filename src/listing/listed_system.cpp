/*
 * Makes a list row from a tallied system, either as a FidoNet address or as a numbered node.
 */
#include "listing/listed_system.h"

#include "report/report_line.h"

namespace quorvane {

ListedSystem listed_system(const TalliedSystem& system) {
  ListedSystem row;
  row.posts = system.posts;
  row.via_gateway = system.via_gateway;
  // Decided before any number is read: "12:34" starts with digits too, but its ":" wins.
  if (is_fido_address(system.key)) {
    row.network = Network::kFido;
    row.node = system.key;
    return row;
  }
  NumberedKey numbered = numbered_key(system.key);
  row.network = numbered.network;
  row.node_number = numbered.node;
  row.node = node_field(numbered.node);
  return row;
}

}  // namespace quorvane
