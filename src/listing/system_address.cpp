#include "listing/system_address.h"

#include "nodelist/fido_address.h"

namespace quorvane {

std::string system_address(const ListedSystem& system) {
  if (system.network != Network::kFido) {
    return "@" + system.node + "." + std::string(network_name(system.network));
  }
  std::optional<FidoAddress> address = address_of_key(system.node);
  if (!address) return {};
  std::string text = std::to_string(address->zone) + ":" + std::to_string(address->net) + "/" +
                     std::to_string(address->node);
  if (address->point != 0) text += "." + std::to_string(address->point);
  return text;
}

}  // namespace quorvane
