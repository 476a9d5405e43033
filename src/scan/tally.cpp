#include "scan/tally.h"

#include "core/failure.h"

namespace quorvane {

std::size_t Tally::hash(std::string_view key) {
  std::uint64_t h = 0xcbf29ce484222325u;  // FNV-1a
  for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

std::size_t Tally::count(std::string_view key) {
  if (slots_.empty()) slots_.resize(kSlots);
  std::size_t slot = hash(key) & (kSlots - 1);
  for (; slots_[slot] != 0; slot = (slot + 1) & (kSlots - 1)) {
    std::size_t entry = slots_[slot] - 1u;
    if (entries_[entry].key == key) {
      count_entry(entry);
      return entry;
    }
  }
  if (entries_.size() == kMaxSystems) fail(code::kTableFull, Site::kTableFull);
  store_.add_key(key.size(), Site::kStoreKey);
  entries_.push_back({std::string(key), 1});
  slots_[slot] = static_cast<std::uint16_t>(entries_.size());
  return entries_.size() - 1;
}

}  // namespace quorvane
