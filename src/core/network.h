// The message networks whose systems post to an area: FidoNet (through a gateway) and the
// three networks with 16-bit node numbers, whose BBS lists name their systems.
#pragma once

#include <optional>
#include <string_view>

namespace quorvane {

enum class Network { kFido, kVirtualNet, kWwivNet, kWwivLink };

/// "Fido", "VirtualNET", "WWIVnet" or "WWIVlink".
constexpr std::string_view network_name(Network network) {
  switch (network) {
    case Network::kFido:
      return "Fido";
    case Network::kVirtualNet:
      return "VirtualNET";
    case Network::kWwivNet:
      return "WWIVnet";
    case Network::kWwivLink:
      break;
  }
  return "WWIVlink";
}

}  // namespace quorvane
