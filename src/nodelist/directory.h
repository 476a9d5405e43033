// The lookup: the systems an area's report names, the entries the lists hold for them, and
// what a lookup of a system gives. The readers ask it which entries to keep, so that a list
// of any length costs no more memory than the entries of the systems wanted.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "nodelist/fido_address.h"
#include "nodelist/list_entry.h"

namespace quorvane {

/// What a lookup gives: the status word and the entry whose fields are shown (the boss
/// node's for kPointOfBoss; none for kUnlisted and kNotAnAddress). An empty status: no list of
/// the system's network was given, and the system has no fields at all.
struct Lookup {
  std::string_view status;
  const ListEntry* entry = nullptr;
};

class Directory {
 public:
  /// Wants the system of a gateway post's key (address_of_key); a point's boss node is wanted
  /// with it. A key that is no address wants nothing.
  void want_fido_key(std::string_view key);
  /// Wants node `node` of `network`; a number that is no node number (not whole, below 0,
  /// above 65535) wants nothing.
  void want_node(Network network, double node);

  /// True when `address` is wanted and no list has given its entry yet.
  bool wants(FidoAddress address) const;
  bool wants(Network network, std::uint16_t node) const;
  /// Keeps `entry` for a system that wants() it and gives true; false, keeping nothing,
  /// otherwise: the first list that holds a system wins.
  bool hold(FidoAddress address, ListEntry entry);
  bool hold(Network network, std::uint16_t node, ListEntry entry);

  /// Notes that a list of `kind` (for a BBS list, of `network`) is read: from then on the
  /// systems of its network are looked up.
  void note_list(ListKind kind, Network network = Network::kVirtualNet);

  /// The lookup of the system of a gateway post's key: its own entry, a point's boss entry,
  /// unlisted, or not an address. No fields without a nodelist or a pointlist.
  Lookup look_up_fido_key(std::string_view key) const;
  /// The lookup of node `node` of `network`: listed or unlisted; no fields without its list.
  Lookup look_up_node(Network network, double node) const;

 private:
  using Entries = std::unordered_map<std::uint64_t, std::optional<ListEntry>>;
  // A bit for each of 2^18 hashes of the keys wanted: most lines of a list name a system
  // no area wants, and one bit of 32 KB tells so more cheaply than a look-up in the table.
  static constexpr int kFilterBits = 18;
  static std::size_t filter_bit(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - kFilterBits));
  }
  void note_wanted(std::uint64_t key) {
    filter_[filter_bit(key) / 64] |= 1ull << filter_bit(key) % 64;
  }
  bool maybe_wanted(std::uint64_t key) const {
    return !filter_.empty() && (filter_[filter_bit(key) / 64] >> filter_bit(key) % 64 & 1) != 0;
  }
  static std::optional<std::uint64_t> node_key(Network network, double node);
  static bool hold_in(Entries& entries, std::uint64_t key, ListEntry& entry);
  static const ListEntry* held_in(const Entries& entries, std::uint64_t key);

  Entries fido_;                       // by FidoAddress::packed()
  Entries nodes_;                      // by node_key()
  std::vector<std::uint64_t> filter_;  // of both tables' keys; made with the first one
  bool fido_lists_ = false;
  bool network_lists_[4] = {false, false, false, false};  // by Network
};

}  // namespace quorvane
