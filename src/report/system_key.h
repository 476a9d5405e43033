// What a classic origin key names: a FidoNet address (a key that holds ":"), or a network
// and a node number, read from the key as the classic report reads it. The one reading that
// the report line and the list formats' rows share. Inline: the report line reads one key
// per system, and most keys are network codes, read here without the general parser
// (bench/README.md, "Report lines laid out directly").
#pragma once

#include <optional>
#include <string_view>

#include "core/network.h"
#include "text/byte_search.h"
#include "text/number_read.h"

namespace quorvane {

/// Whether `key` is a FidoNet address: it holds ":".
inline bool is_fido_address(std::string_view key) {
  return find_byte(key, ':') != key.size();
}

/// The number text of a network code (a blank or "-", then one to five digits) read back;
/// nullopt for a key of any other form.
inline std::optional<int> network_code(std::string_view key) {
  if (key.size() < 2 || key.size() > 6 || (key[0] != ' ' && key[0] != '-')) return std::nullopt;
  int value = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return key[0] == '-' ? -value : value;
}

/// The network and node number that a key which is no FidoNet address names.
struct NumberedKey {
  Network network;
  double node;
};

/// `key` (no FidoNet address) read back as a number, `v`: 0 to 9999 is VirtualNET node v,
/// above 9999 WWIVnet node v - 10000, below 0 WWIVlink node -v. A network code's number
/// text is read directly, any other form by the number reading rule (read_number()).
inline NumberedKey numbered_key(std::string_view key) {
  std::optional<int> code = network_code(key);
  double v = code ? *code : read_number(key);
  if (v >= 0 && v < 10000) return {Network::kVirtualNet, v};
  if (v > 9999) return {Network::kWwivNet, v - 10000};
  return {Network::kWwivLink, -v};
}

}  // namespace quorvane
