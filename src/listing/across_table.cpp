/*
 * Keeps running sums per system in rows that are found by a linear probe of a power-of-two index.
 * add() either updates the matching row or appends one, its texts going into the shared pool, and
 * grow() rebuilds the index from the hashes the rows keep. rows_of() sorts small keys drawn from
 * several tables and only then builds the entries.
 */
#include "listing/across_table.h"

#include <algorithm>
#include <functional>

namespace quorvane {
namespace {

// Later than any real place, so that the first named sighting from another area wins the
// comparison in add().
constexpr SeenAt kNever{SIZE_MAX, SIZE_MAX};

}  // namespace

std::size_t AcrossTable::hash_of(Network network, std::string_view node) {
  return std::hash<std::string_view>{}(node)*31 + static_cast<std::size_t>(network);
}

void AcrossTable::add(Network network, std::string_view node, std::size_t hash,
                      std::string_view name, std::uint64_t posts, SeenAt seen) {
  // Growing before the probe keeps the index at most half full, so the loop below meets an empty
  // slot and ends; it also gives a new table its first slots.
  if (2 * (rows_.size() + 1) > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
    Row& row = rows_[slots_[slot] - 1];
    if (row.hash != hash || row.network != network || row.node_length != node.size() ||
        text(row.node_at, row.node_length) != node) {
      continue;
    }
    row.posts += posts;
    // Only the last area is remembered: one system's rows from areas 0, 1, 0 in that order would
    // count three areas.
    if (row.last_area == seen.first) return;
    row.last_area = seen.first;
    ++row.areas;
    if (seen < row.first) row.first = seen;
    if (!name.empty() && seen < row.named) {
      row.name_at = pool_.size();
      row.name_length = name.size();
      pool_ += name;
      row.named = seen;
    }
    return;
  }
  Row row{.hash = hash,
          .network = network,
          .node_length = static_cast<std::uint32_t>(node.size()),
          .node_at = pool_.size(),
          .posts = posts,
          .areas = 1,
          .last_area = seen.first,
          .first = seen,
          .named = kNever,
          .name_at = 0,
          .name_length = 0};
  pool_ += node;
  if (!name.empty()) {
    row.name_at = pool_.size();
    row.name_length = name.size();
    row.named = seen;
    pool_ += name;
  }
  rows_.push_back(row);
  slots_[slot] = rows_.size();
}

void AcrossTable::grow() {
  // Sizes go 1024, 2048 and so on, powers of two as the masks need; the 513th row brings the first
  // doubling (2 * 513 > 1024).
  slots_.assign(std::max<std::size_t>(1024, 2 * slots_.size()), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    std::size_t slot = rows_[i].hash & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = i + 1;
  }
}

std::vector<AcrossEntry> AcrossTable::rows_of(std::span<const AcrossTable> tables) {
  // What the order reads of each row, beside its table and place, so that the sort reads no
  // row.
  struct Key {
    std::uint64_t posts;
    SeenAt first;
    std::size_t table, at;
  };
  std::size_t count = 0;
  for (const AcrossTable& table : tables) count += table.rows_.size();
  std::vector<Key> order;
  order.reserve(count);
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const std::vector<Row>& rows = tables[t].rows_;
    for (std::size_t at = 0; at < rows.size(); ++at) {
      order.push_back({rows[at].posts, rows[at].first, t, at});
    }
  }
  std::sort(order.begin(), order.end(), [](const Key& a, const Key& b) {
    return a.posts != b.posts ? a.posts > b.posts : a.first < b.first;
  });
  std::vector<AcrossEntry> entries;
  entries.reserve(order.size());
  for (const Key& key : order) {
    const AcrossTable& table = tables[key.table];
    const Row& row = table.rows_[key.at];
    // The texts are views into the table's pool: a later add() may move it and leave them
    // dangling.
    entries.push_back({.network = row.network,
                       .node = table.text(row.node_at, row.node_length),
                       .name = table.text(row.name_at, row.name_length),
                       .posts = row.posts,
                       .areas = row.areas});
  }
  return entries;
}

}  // namespace quorvane
