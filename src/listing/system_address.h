// One identity per system: the address a list's row stands for, the same for every key that
// names the system, whatever blanks, leading zeros, point ".0" or "@domain" the key holds.
#pragma once

#include <string>

#include "listing/listed_system.h"

namespace quorvane {

/// The address of `system`: for FidoNet, `Z:N/F` or `Z:N/F.P` as the node lists' lookup reads
/// the key (address_of_key()), empty for a key that is no address; for VirtualNET, WWIVnet
/// and WWIVlink, `@N.NETWORK` ("@1500.VirtualNET").
std::string system_address(const ListedSystem& system);

}  // namespace quorvane
