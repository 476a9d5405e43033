#include "scan/tally.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "core/failure.h"
#include "text/word_load.h"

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

// The `n` bytes (0 to 4) that end at `end`, as the low bytes of a little-endian word: one
// load that reaches back from the end when the key has 4 bytes there, so that no byte past
// the key is read.
std::uint64_t tail_bytes(const char* end, std::size_t n, std::size_t available) {
  if (n == 0) return 0;
  if (available >= 4) return load4(end - 4) >> (8 * (4 - n));
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < n; ++i)
    word |= std::uint64_t{static_cast<unsigned char>(end[-1 - static_cast<std::ptrdiff_t>(i)])}
            << (8 * (n - 1 - i));
  return word;
}

}  // namespace

// The head words hold the key's first 12 bytes in the order of a little-endian load, zeros
// after the key's end; they are built from whole-word loads inside the key, since a word
// stored byte by byte and then loaded at once stalls the load. The hash mixes the two words,
// then takes any further bytes one at a time (FNV-1a), and ends with the length.
Tally::Probe Tally::probe(std::string_view key) {
  Probe p;
  const char* k = key.data();
  const std::size_t n = key.size();
  if constexpr (std::endian::native == std::endian::little) {
    if (n >= 12) {
      p.low = load8(k);
      p.high = static_cast<std::uint32_t>(load4(k + 8));
    } else if (n >= 8) {
      p.low = load8(k);
      p.high = static_cast<std::uint32_t>(tail_bytes(k + n, n - 8, n));
    } else {
      std::size_t first = std::min<std::size_t>(n, 4);
      p.low = tail_bytes(k + first, first, n) | tail_bytes(k + n, n - first, n) << 32;
    }
  } else {
    for (std::size_t i = 0; i < std::min(n, kHeadSize); ++i) {
      std::uint64_t byte = static_cast<unsigned char>(k[i]);
      if (i < 8)
        p.low |= byte << (8 * i);
      else
        p.high |= static_cast<std::uint32_t>(byte << (8 * (i - 8)));
    }
  }
  std::uint64_t h = (p.low ^ 0x9e3779b97f4a7c15u) * 0xbf58476d1ce4e5b9u;
  h = (h ^ p.high ^ (h >> 31)) * 0x94d049bb133111ebu;
  for (std::size_t i = kHeadSize; i < n; ++i)
    h = (h ^ static_cast<unsigned char>(k[i])) * 0x100000001b3u;
  h ^= n;
  p.hash = h ^ (h >> 29);
  return p;
}

std::size_t Tally::count(std::string_view key) {
  if (slots_.empty()) slots_.resize(kSlots);
  const Probe p = probe(key);
  const auto length = static_cast<std::uint8_t>(std::min<std::size_t>(key.size(), 255));
  for (std::size_t slot = p.hash & mask_; !slots_[slot].empty(); slot = (slot + 1) & mask_) {
    const Slot& s = slots_[slot];
    if (s.low != p.low || s.high != p.high || s.length != length) continue;
    std::size_t entry = s.entry_number();
    if (key.size() > kHeadSize) {
      std::string_view held = this->key(entry);
      if (held.size() != key.size() ||
          !same_bytes(held.data() + kHeadSize, key.data() + kHeadSize, key.size() - kHeadSize)) {
        continue;
      }
    }
    count_entry(entry);
    return entry;
  }
  if (posts_.size() == most_systems_) {
    if (most_systems_ == kMaxSystems) fail(code::kTableFull, Location::kTableFull);
    throw Failure{code::kTableFull, Location::kTableFull,
                  "more than 16,777,215 systems in one area"};  // what a slot can name
  }
  if (key.size() > UINT32_MAX)  // a key's length as stored; a message text is far shorter
    throw Failure{code::kOverflow, Location::kStoreKey, "a key of more than 4,294,967,295 bytes"};
  store_.add_key(key.size(), Location::kStoreKey);
  key_begins_.push_back(store_key(key));
  key_lengths_.push_back(static_cast<std::uint32_t>(key.size()));
  posts_.push_back(1);
  if (4 * posts_.size() > 3 * slots_.size()) {
    grow();
  } else {
    place(posts_.size() - 1, p);
  }
  return posts_.size() - 1;
}

const char* Tally::store_key(std::string_view key) {
  if (key_blocks_.empty() || block_bytes_ - block_used_ < key.size()) {
    std::size_t bytes =
        key_blocks_.empty() ? kFirstBlockBytes : std::min(2 * block_bytes_, kMostBlockBytes);
    bytes = std::max(bytes, key.size());
    key_blocks_.reserve(key_blocks_.size() + 1);
    block_first_entry_.reserve(block_first_entry_.size() + 1);
    key_blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
    block_first_entry_.push_back(posts_.size());
    block_bytes_ = bytes;
    block_used_ = 0;
  }
  char* at = key_blocks_.back().get() + block_used_;
  if (!key.empty()) std::memcpy(at, key.data(), key.size());
  block_used_ += key.size();
  return at;
}

void Tally::hand_over(const std::function<void(std::string_view key, std::uint64_t posts)>& take) {
  for (std::size_t block = 0; block < key_blocks_.size(); ++block) {
    const std::size_t end = block + 1 < key_blocks_.size() ? block_first_entry_[block + 1] : size();
    for (std::size_t entry = block_first_entry_[block]; entry < end; ++entry)
      take(key(entry), posts(entry));
    key_blocks_[block].reset();
  }
  key_blocks_.clear();
  block_first_entry_.clear();
  block_bytes_ = block_used_ = 0;
  std::vector<const char*>().swap(key_begins_);
  std::vector<std::uint32_t>().swap(key_lengths_);
}

void Tally::place(std::size_t entry, const Probe& p) {
  std::size_t slot = p.hash & mask_;
  while (!slots_[slot].empty()) slot = (slot + 1) & mask_;
  Slot& s = slots_[slot];
  s.entry = static_cast<std::uint16_t>(entry + 1);
  s.entry_high = static_cast<std::uint8_t>((entry + 1) >> 16);
  s.length = static_cast<std::uint8_t>(std::min<std::size_t>(key(entry).size(), 255));
  s.low = p.low;
  s.high = p.high;
}

void Tally::grow() {
  slots_.assign(2 * slots_.size(), Slot{});
  mask_ = slots_.size() - 1;
  for (std::size_t entry = 0; entry < size(); ++entry) place(entry, probe(key(entry)));
}

std::vector<SystemEntry> Tally::entries() const {
  std::vector<SystemEntry> entries;
  entries.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) entries.push_back({std::string(key(i)), posts(i)});
  return entries;
}

}  // namespace quorvane
