// One identity per system: the address a list's row stands for, the same for every key that
// names the system, whatever blanks, leading zeros, point ".0" or "@domain" the key holds.
#pragma once

#include <cstddef>
#include <string>

#include "listing/listed_system.h"

namespace quorvane {

/// The address of `system`: for FidoNet, `Z:N/F` or `Z:N/F.P` as the node lists' lookup reads
/// the key (address_of_key()), empty for a key that is no address; for VirtualNET, WWIVnet
/// and WWIVlink, `@N.NETWORK` ("@1500.VirtualNET").
std::string system_address(const ListedSystem& system);

/// Appends system_address() of `system` to `out`, without a text of its own.
void append_system_address(std::string& out, const ListedSystem& system);

/// The room put_system_address() needs: never more than the node and a network's name. (A
/// FidoNet address is never longer than the key it is read from.)
inline std::size_t system_address_room(const ListedSystem& system) {
  return system.node.size() + 16;
}

/// Writes system_address() of `system` at `at`, which has system_address_room() bytes, and
/// gives the byte after it: for a row laid out in a buffer of its own.
char* put_system_address(char* at, const ListedSystem& system);

}  // namespace quorvane
