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
    std::int16_t& posts = posts_[entry];
    if (posts == INT16_MAX) fail(code::kOverflow, Site::kCountOverflow);
    ++posts;
  }

  /// The number of systems met so far.
  std::size_t size() const { return posts_.size(); }
  /// The key of entry `entry`; valid until the next count().
  std::string_view key(std::size_t entry) const {
    std::uint32_t begin = entry == 0 ? 0 : key_ends_[entry - 1];
    return {key_bytes_.data() + begin, key_ends_[entry] - begin};
  }
  /// The posts counted for entry `entry`.
  std::int16_t posts(std::size_t entry) const { return posts_[entry]; }

  /// The systems in order of first appearance, copied out.
  std::vector<SystemEntry> entries() const;

 private:
  // Twice as many slots as systems can be held, a power of two: probes stay short.
  static constexpr std::size_t kSlots = 16384;
  static_assert(kSlots >= 2 * kMaxSystems && (kSlots & (kSlots - 1)) == 0);

  static std::uint64_t hash(std::string_view key);

  TextBudget& store_;
  // The entries' keys one after another, and where each one ends; the counts apart from them,
  // so that counting a known system touches two bytes in a small array.
  std::string key_bytes_;
  std::vector<std::uint32_t> key_ends_;
  std::vector<std::int16_t> posts_;
  // Per slot, the entry number + 1 of the key that lives there in the low 16 bits (0: an empty
  // slot) and 16 further bits of that key's hash in the high ones, so that a probe past
  // another key mostly touches no entry. Made with the first key, so that a run that counts
  // nothing builds no index.
  std::vector<std::uint32_t> slots_;
};

}  // namespace quorvane
