#include "scan/tally.h"

#include "core/failure.h"

namespace quorvane {

namespace {

// Whether two keys of the same length hold the same bytes: keys are a few bytes long, so a
// loop here is cheaper than a call.
bool same_bytes(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

std::uint64_t Tally::hash(std::string_view key) {
  std::uint64_t h = 0xcbf29ce484222325u;  // FNV-1a
  for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  return h ^ (h >> 29);
}

std::size_t Tally::count(std::string_view key) {
  if (slots_.empty()) slots_.resize(kSlots);
  std::uint64_t h = hash(key);
  std::uint32_t tag = static_cast<std::uint32_t>(h >> 48) << 16;
  std::size_t slot = h & (kSlots - 1);
  for (; slots_[slot] != 0; slot = (slot + 1) & (kSlots - 1)) {
    if ((slots_[slot] & 0xffff0000u) != tag) continue;
    std::size_t entry = (slots_[slot] & 0xffffu) - 1u;
    std::string_view held = this->key(entry);
    if (held.size() == key.size() && same_bytes(held.data(), key.data(), key.size())) {
      count_entry(entry);
      return entry;
    }
  }
  if (posts_.size() == kMaxSystems) fail(code::kTableFull, Site::kTableFull);
  store_.add_key(key.size(), Site::kStoreKey);
  key_bytes_.append(key);
  key_ends_.push_back(static_cast<std::uint32_t>(key_bytes_.size()));
  posts_.push_back(1);
  slots_[slot] = tag | static_cast<std::uint32_t>(posts_.size());
  return posts_.size() - 1;
}

std::vector<SystemEntry> Tally::entries() const {
  std::vector<SystemEntry> entries;
  entries.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) entries.push_back({std::string(key(i)), posts(i)});
  return entries;
}

}  // namespace quorvane
