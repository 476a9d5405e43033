// The system table: each distinct origin key met, in order of first appearance, with the
// number of posts counted for it. An index from key to entry (an open-addressing hash table
// that holds each key's first bytes beside its entry number) finds a key without comparing
// it with every entry; it changes nothing but the speed. The classic run's table holds 5,000
// systems of at most 32,767 posts; a list run's any number of systems, with 64-bit counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"
#include "scan/limits.h"
#include "scan/text_store.h"

namespace quorvane {

struct SystemEntry {
  std::string key;
  std::uint64_t posts;
};

class Tally {
 public:
  static constexpr std::size_t kMaxSystems = 5000;

  explicit Tally(TextStore& store, Limits limits = Limits::kClassic)
      : store_(store),
        most_systems_(limits == Limits::kClassic ? kMaxSystems : kMostEntries),
        most_posts_(limits == Limits::kClassic ? INT16_MAX : UINT64_MAX) {}

  /// Counts one post of the system `key` (exact bytes, case and blanks matter) and gives the
  /// number of its entry (from 0). A new system is appended. In the classic table the
  /// 5,001st is failure 9, a count passing 32,767 is failure 6, and a key that finds no room
  /// in the text store is failure 14; a list run's table fails only for want of memory.
  std::size_t count(std::string_view key);

  /// Counts one more post of entry `entry`, a number that count() gave: failure 6 when the
  /// count would pass 32,767 (in the classic table).
  void count_entry(std::size_t entry) {
    std::uint64_t& posts = posts_[entry];
    if (posts == most_posts_) fail(code::kOverflow, Location::kCountOverflow);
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
  std::uint64_t posts(std::size_t entry) const { return posts_[entry]; }

  /// The systems in order of first appearance, copied out.
  std::vector<SystemEntry> entries() const;

 private:
  // A power of two, more than half as many again as the classic table's systems: with the
  // key's first bytes in each slot, a probe past another key reads nothing else, so probes
  // stay cheap, and the index (128 KB) takes few pages and cache lines. A list run's index
  // doubles whenever it would be more than three quarters full.
  static constexpr std::size_t kSlots = 8192;
  static_assert(kSlots * 3 >= 4 * kMaxSystems && (kSlots & (kSlots - 1)) == 0);
  static constexpr std::size_t kHeadSize = 12;
  // The entries a slot can name: 24 bits, less the empty slot's 0.
  static constexpr std::size_t kMostEntries = (std::size_t{1} << 24) - 1;

  // A key's first kHeadSize bytes as two words, zero-padded, and its hash.
  struct Probe {
    std::uint64_t low = 0;
    std::uint32_t high = 0;
    std::uint64_t hash = 0;
  };
  static Probe probe(std::string_view key);

  // One slot of the index: the entry that lives there with the key's length and its first
  // bytes, so that finding a known key of up to kHeadSize bytes reads one slot and nothing
  // else (between two posts of one system the scan streams hundreds of kilobytes of records
  // and texts through the cache, so each place a look-up reads is mostly a miss).
  struct Slot {
    std::uint16_t entry = 0;      // entry number + 1, its low 16 bits; 0 and 0: an empty slot
    std::uint8_t entry_high = 0;  // its high 8 bits
    std::uint8_t length = 0;      // the key's length, at most 255
    std::uint32_t high = 0;       // the key's first bytes as Probe holds them
    std::uint64_t low = 0;

    bool empty() const { return entry == 0 && entry_high == 0; }
    std::size_t entry_number() const { return (std::size_t{entry_high} << 16 | entry) - 1; }
  };
  static_assert(sizeof(Slot) == 16);

  // Puts entry `entry`, whose key gave `p`, into the first empty slot of its probe sequence.
  void place(std::size_t entry, const Probe& p);
  // Doubles the index and places every entry anew.
  void grow();

  TextStore& store_;
  const std::size_t most_systems_;
  const std::uint64_t most_posts_;
  // The entries' keys one after another, and where each one ends; the counts apart from them,
  // so that counting a known system touches two bytes in a small array.
  std::string key_bytes_;
  std::vector<std::uint32_t> key_ends_;
  std::vector<std::uint64_t> posts_;
  // Made with the first key, so that a run that counts nothing builds no index.
  std::vector<Slot> slots_;
  std::size_t mask_ = kSlots - 1;
};

}  // namespace quorvane
