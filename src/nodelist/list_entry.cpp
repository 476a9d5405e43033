#include "nodelist/list_entry.h"

#include "text/split.h"

namespace quorvane {

std::string name_and_location(const ListEntry& entry) {
  if (entry.location.empty()) return entry.name;
  if (entry.name.empty()) return entry.location;
  return entry.name + ", " + entry.location;
}

std::optional<NumberedNetwork> network_named(std::string_view name) {
  if (equal_folded(name, "VirtualNET")) return NumberedNetwork::kVirtualNet;
  if (equal_folded(name, "WWIVnet")) return NumberedNetwork::kWwivNet;
  if (equal_folded(name, "WWIVlink")) return NumberedNetwork::kWwivLink;
  return std::nullopt;
}

}  // namespace quorvane
