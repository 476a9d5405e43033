#include "listing/listed_system.h"

#include <charconv>

#include "report/report_line.h"

namespace quorvane {

ListedSystem listed_system(const TalliedSystem& system) {
  ListedSystem row;
  row.posts = system.posts;
  row.via_gateway = system.via_gateway;
  if (is_fido_address(system.key)) {
    row.network = Network::kFido;
    row.node = system.key;
    return row;
  }
  NumberedKey numbered = numbered_key(system.key);
  row.network = numbered.network;
  row.node_number = numbered.node;
  // A whole node of up to five digits is its digits, as node_field() gives them, made here
  // without the field's padding and trimming: most rows are such nodes (bench/README.md,
  // "Table rows laid out at once").
  const double node = numbered.node;
  if (node >= 0 && node <= 99999 && node == static_cast<double>(static_cast<int>(node))) {
    char digits[8];
    row.node.assign(digits,
                    std::to_chars(digits, digits + sizeof digits, static_cast<int>(node)).ptr);
    return row;
  }
  row.node = node_field(node);
  return row;
}

}  // namespace quorvane
