/*
 * Turns list kinds into words, joins an entry's name and location, and finds a BBS network by its
 * name.
 */
#include "nodelist/list_entry.h"

#include "text/split.h"

namespace quorvane {

std::string_view list_kind_word(ListKind kind) {
  switch (kind) {
    case ListKind::kNodelist:
      return "nodelist";
    case ListKind::kPointlist:
      return "pointlist";
    case ListKind::kBbsList:
      break;
  }
  return "bbslist";
}

std::string name_and_location(const ListEntry& entry) {
  if (entry.location.empty()) return entry.name;
  if (entry.name.empty()) return entry.location;
  return entry.name + ", " + entry.location;
}

std::optional<Network> network_named(std::string_view name) {
  // Only these three can be found; the name of another network gives nullopt, as an unknown word
  // does.
  for (Network network : {Network::kVirtualNet, Network::kWwivNet, Network::kWwivLink}) {
    if (equal_folded(name, network_name(network))) return network;
  }
  return std::nullopt;
}

}  // namespace quorvane
