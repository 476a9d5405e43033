// The system table: each distinct origin key met, in order of first appearance, with the
// number of posts counted for it. An index from key to entry (an open-addressing hash table
// that holds each key's first bytes beside its entry number) finds a key without comparing
// it with every entry; it changes nothing but the speed. The classic run's table holds 5,000
// systems of at most 32,767 posts; a list run's up to 16,777,215 systems (what an index slot
// can name), keys of any length and total, with 64-bit counts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
  /// The key of entry `entry`; it stays where it is until hand_over().
  std::string_view key(std::size_t entry) const {
    return {key_begins_[entry], key_lengths_[entry]};
  }
  /// The posts counted for entry `entry`.
  std::uint64_t posts(std::size_t entry) const { return posts_[entry]; }

  /// The systems in order of first appearance, copied out.
  std::vector<SystemEntry> entries() const;

  /// Hands each system, in order of first appearance, to `take`, and gives the memory of the
  /// keys back as it goes (each block of keys once its last key is handed on), so that the
  /// keys copied out and the keys held take little more than the keys' bytes at once.
  /// Afterwards the table holds no keys: size() and posts() stay, key() is not to be called.
  void hand_over(const std::function<void(std::string_view key, std::uint64_t posts)>& take);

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
  // Stores a new key's bytes at the end of the last block, or in a new block; where they are.
  const char* store_key(std::string_view key);

  // The first block of keys, in bytes; each next one twice as large up to kMostBlockBytes, and
  // one that would not hold a key as large as the key.
  static constexpr std::size_t kFirstBlockBytes = 4096;
  static constexpr std::size_t kMostBlockBytes = std::size_t{1} << 20;

  // The entries' keys in blocks that never move, one key after another, a key never split
  // between two: storing more copies nothing stored, and the bytes held are little more than
  // the keys' (no block grown by doubling and copying). For each entry where its key begins
  // and its length; for each block its first entry. The counts apart from them, so that
  // counting a known system touches two bytes in a small array.
  std::vector<std::unique_ptr<char[]>> key_blocks_;
  std::vector<std::size_t> block_first_entry_;
  std::size_t block_bytes_ = 0;  // the last block's size
  std::size_t block_used_ = 0;   // how much of it holds keys
  std::vector<const char*> key_begins_;
  std::vector<std::uint32_t> key_lengths_;
  std::vector<std::uint64_t> posts_;
  // Made with the first key, so that a run that counts nothing builds no index.
  std::vector<Slot> slots_;
  std::size_t mask_ = kSlots - 1;
};

}  // namespace quorvane
