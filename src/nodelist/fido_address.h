// A FidoNet address, zone:net/node.point, as the lists and the gateway posts write it.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvane {

struct FidoAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;  // 0: the node itself

  auto operator<=>(const FidoAddress&) const = default;
  /// The node a point belongs to (the address itself for a node).
  FidoAddress boss() const { return {zone, net, node, 0}; }
  /// The four numbers in one word, a key for tables.
  std::uint64_t packed() const {
    return std::uint64_t{zone} << 48 | std::uint64_t{net} << 32 | std::uint64_t{node} << 16 | point;
  }
};

/// A number of a list or an address: 1 to 5 decimal digits, nothing else, at most 65535.
std::optional<std::uint16_t> read_address_number(std::string_view text);

/// `zone:net/node` or `zone:net/node.point`, exactly (no blanks, no domain).
std::optional<FidoAddress> read_fido_address(std::string_view text);

/// The address a gateway post's key names: blanks around it dropped, an `@domain` after it
/// ignored (`2:250/1200.15@fidonet`). nullopt for a key that is no address.
std::optional<FidoAddress> address_of_key(std::string_view key);

}  // namespace quorvane
