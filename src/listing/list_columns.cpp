/*
 * Gives the column names in the order shown, six fixed ones and then the optional groups, so the
 * place of the history columns depends on whether identity is on.
 */
#include "listing/list_columns.h"

namespace quorvane {

std::vector<std::string_view> column_names(const ListColumns& columns) {
  std::vector<std::string_view> names = {"area", "network", "node", "posts", "via", "address"};
  if (columns.identity) names.insert(names.end(), {"name", "location", "sysop", "status"});
  if (columns.history) names.insert(names.end(), {"first_seen", "last_seen", "previous", "change"});
  return names;
}

std::string_view via_name(bool via_gateway) {
  return via_gateway ? "gateway" : "network";
}

}  // namespace quorvane
