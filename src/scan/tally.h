// The system table: each distinct origin key met, in order of first appearance, with the
// number of posts counted for it. An index from key to entry (an open-addressing hash table
// of entry numbers) finds a key without comparing it with every entry; it changes nothing
// but the speed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"
#include "scan/text_budget.h"

namespace quorvane {

struct SystemEntry {
  std::string key;
  std::int16_t posts;
};

class Tally {
 public:
  static constexpr std::size_t kMaxSystems = 5000;

  explicit Tally(TextBudget& store) : store_(store) {}

  /// Counts one post of the system `key` (exact bytes, case and blanks matter) and gives the
  /// number of its entry (from 0). A new system is appended; the 5,001st is failure 9, a
  /// count passing 32,767 is failure 6, and a key that finds no room in the text store is
  /// failure 14.
  std::size_t count(std::string_view key);

  /// Counts one more post of entry `entry`, a number that count() gave: failure 6 when the
  /// count would pass 32,767.
  void count_entry(std::size_t entry) {
    std::int16_t& posts = entries_[entry].posts;
    if (posts == INT16_MAX) fail(code::kOverflow, Site::kCountOverflow);
    ++posts;
  }

  /// The systems in order of first appearance.
  const std::vector<SystemEntry>& entries() const { return entries_; }

 private:
  // Twice as many slots as systems can be held, a power of two: probes stay short.
  static constexpr std::size_t kSlots = 16384;
  static_assert(kSlots >= 2 * kMaxSystems && (kSlots & (kSlots - 1)) == 0);

  static std::size_t hash(std::string_view key);

  TextBudget& store_;
  std::vector<SystemEntry> entries_;
  // Entry number + 1 of the key that lives in each slot; 0 for an empty slot. Made with the
  // first key, so that a run that counts nothing builds no index.
  std::vector<std::uint16_t> slots_;
};

}  // namespace quorvane
