// The system table: each distinct origin key met, in order of first appearance, with the
// number of posts counted for it. An index from key to entry finds a key without comparing
// it with every entry; it changes nothing but the speed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scan/text_store.h"

namespace quorvane {

struct SystemEntry {
  std::string key;
  std::int16_t posts;
};

class Tally {
 public:
  static constexpr std::size_t kMaxSystems = 5000;

  explicit Tally(TextStore& store) : store_(store) {}

  /// Counts one post of the system `key` (exact bytes, case and blanks matter). A new system
  /// is appended; the 5,001st is failure 9, a count passing 32,767 is failure 6, and a key
  /// that finds no room in the text store is failure 14.
  void count(std::string_view key);

  /// The systems in order of first appearance.
  const std::vector<SystemEntry>& entries() const { return entries_; }

 private:
  TextStore& store_;
  std::vector<SystemEntry> entries_;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

}  // namespace quorvane
