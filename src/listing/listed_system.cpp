#include "listing/listed_system.h"

#include "text/number_read.h"
#include "text/number_text.h"

namespace quorvane {
namespace {

/// The number text of a node number, without its leading blank ("-0" reads as 0).
std::string node_text(double node) {
  std::string text = number_text(node + 0.0);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

std::string_view network_name(Network network) {
  switch (network) {
    case Network::kFido:
      return "Fido";
    case Network::kVirtualNet:
      return "VirtualNET";
    case Network::kWwivNet:
      return "WWIVnet";
    case Network::kWwivLink:
      return "WWIVlink";
  }
  return "";
}

ListedSystem listed_system(const TalliedSystem& system) {
  ListedSystem row;
  row.posts = system.posts;
  row.via_gateway = system.via_gateway;
  if (system.key.find(':') != std::string::npos) {
    row.network = Network::kFido;
    row.node = system.key;
    return row;
  }
  const double v = read_number(system.key);
  if (v >= 0 && v < 10000) {
    row.network = Network::kVirtualNet;
    row.node = node_text(v);
  } else if (v > 9999) {
    row.network = Network::kWwivNet;
    row.node = node_text(v - 10000);
  } else {
    row.network = Network::kWwivLink;
    row.node = node_text(-v);
  }
  return row;
}

}  // namespace quorvane
