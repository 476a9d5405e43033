/*
 * Holds the wanted systems in two tables, one of FidoNet addresses and one of network node
 * numbers, where a key without a value is a system wanted but not yet found. The want calls must
 * come before the lists are read, since hold fills keys already there and adds none. A lookup
 * gives an empty status until note_list has told of a list for the system's network.
 */
#include "nodelist/directory.h"

#include <cmath>
#include <utility>

namespace quorvane {

std::optional<std::uint64_t> Directory::node_key(Network network, double node) {
  // The range test is negated so that NaN, which fails both comparisons, is refused too; 7304.5
  // falls to the trunc test.
  if (!(node >= 0 && node <= 0xFFFF) || node != std::trunc(node)) return std::nullopt;
  // A network of value 1 and node 7304 give 65536 + 7304 = 72840, so two networks cannot share a
  // key.
  return std::uint64_t{static_cast<unsigned>(network)} << 16 | static_cast<std::uint64_t>(node);
}

bool Directory::hold_in(Entries& entries, std::uint64_t key, ListEntry& entry) {
  auto found = entries.find(key);
  if (found == entries.end() || found->second) return false;
  found->second = std::move(entry);
  return true;
}

const ListEntry* Directory::held_in(const Entries& entries, std::uint64_t key) {
  auto found = entries.find(key);
  // The pointer leads into the map, whose elements stay in place when it grows.
  return found == entries.end() || !found->second ? nullptr : &*found->second;
}

void Directory::want_fido_key(std::string_view key) {
  std::optional<FidoAddress> address = address_of_key(key);
  if (!address) return;
  if (filter_.empty()) filter_.resize((std::size_t{1} << kFilterBits) / 64);
  // For a node both keys are the same; try_emplace then leaves the first, and an entry already
  // held, as it is.
  for (std::uint64_t key : {address->packed(), address->boss().packed()}) {
    fido_.try_emplace(key);
    note_wanted(key);
  }
}

void Directory::want_node(Network network, double node) {
  std::optional<std::uint64_t> key = node_key(network, node);
  if (!key) return;
  if (filter_.empty()) filter_.resize((std::size_t{1} << kFilterBits) / 64);
  nodes_.try_emplace(*key);
  note_wanted(*key);
}

bool Directory::wants(FidoAddress address) const {
  // Another key may have set the same bit, so a yes is confirmed in the table; a no is final.
  if (!maybe_wanted(address.packed())) return false;
  auto found = fido_.find(address.packed());
  return found != fido_.end() && !found->second;
}

bool Directory::wants(Network network, std::uint16_t node) const {
  std::uint64_t key = *node_key(network, node);
  if (!maybe_wanted(key)) return false;
  auto found = nodes_.find(key);
  return found != nodes_.end() && !found->second;
}

bool Directory::hold(FidoAddress address, ListEntry entry) {
  return hold_in(fido_, address.packed(), entry);
}

bool Directory::hold(Network network, std::uint16_t node, ListEntry entry) {
  return hold_in(nodes_, *node_key(network, node), entry);
}

void Directory::note_list(ListKind kind, Network network) {
  if (kind == ListKind::kBbsList) {
    network_lists_[static_cast<int>(network)] = true;
  } else {
    fido_lists_ = true;
  }
}

Lookup Directory::look_up_fido_key(std::string_view key) const {
  if (!fido_lists_) return {};
  std::optional<FidoAddress> address = address_of_key(key);
  if (!address) return {status::kNotAnAddress};
  if (const ListEntry* own = held_in(fido_, address->packed())) return {own->status, own};
  if (address->point != 0) {
    if (const ListEntry* boss = held_in(fido_, address->boss().packed())) {
      return {status::kPointOfBoss, boss};
    }
  }
  return {status::kUnlisted};
}

Lookup Directory::look_up_node(Network network, double node) const {
  if (!network_lists_[static_cast<int>(network)]) return {};
  std::optional<std::uint64_t> key = node_key(network, node);
  const ListEntry* entry = key ? held_in(nodes_, *key) : nullptr;
  if (!entry) return {status::kUnlisted};
  return {entry->status, entry};
}

}  // namespace quorvane
