// The systems of a page's last table, kept across its areas as their parts are made: one row
// per system by network and node, with the posts and areas added up, the place it was first
// seen (area, then place in the area) and the name seen first. The texts stand one after
// another in one pool and the rows are found through an open-addressed index, so that a table
// of many systems costs a few words each and no allocation of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/network.h"

namespace quorvane {

/// Where a system was seen: its area's index and its place among the area's rows.
using SeenAt = std::pair<std::size_t, std::size_t>;

/// One row of the table as the page shows it; its texts stand in the table.
struct AcrossEntry {
  Network network = Network::kFido;
  std::string_view node;
  std::string_view name;  // the name seen first (by area, then place); empty for none
  std::uint64_t posts = 0;
  std::size_t areas = 0;
};

class AcrossTable {
 public:
  /// The hash of the system `node` of `network`, for add(); may be worked out before the lock
  /// that guards the table is taken.
  static std::size_t hash_of(Network network, std::string_view node);

  /// Adds `posts` of one area to the system `node` of `network` (hash: hash_of() of them),
  /// seen at `seen` with `name` (empty: none). An area's rows are added one after another;
  /// rows of one system in one area (keys of one address) count one area, their posts added
  /// and the name of the first kept.
  void add(Network network, std::string_view node, std::size_t hash, std::string_view name,
           std::uint64_t posts, SeenAt seen);

  /// How many systems the table holds.
  std::size_t size() const { return rows_.size(); }

  /// The rows, most posts first, equal ones in the order first seen.
  std::vector<AcrossEntry> rows() const { return rows_of({this, 1}); }

  /// The rows of `tables`, tables of systems of their own each (a system in one of them
  /// only), in one order: most posts first, equal ones in the order first seen.
  static std::vector<AcrossEntry> rows_of(std::span<const AcrossTable> tables);

 private:
  // What an addition reads and writes first (the hash, network, node and counts) stands in
  // the row's first 64 bytes, the name after them. A node is a key's or an address's text,
  // a few bytes of a post's first line.
  struct Row {
    std::size_t hash;
    Network network;
    std::uint32_t node_length;
    std::size_t node_at;
    std::uint64_t posts;
    std::size_t areas;
    std::size_t last_area;  // the area added last
    SeenAt first;
    SeenAt named;
    std::size_t name_at, name_length;
  };
  std::string_view text(std::size_t at, std::size_t length) const {
    return {pool_.data() + at, length};
  }
  void grow();

  std::string pool_;
  std::vector<Row> rows_;
  std::vector<std::size_t> slots_;  // a row's index plus one; 0 for an empty slot
};

}  // namespace quorvane
