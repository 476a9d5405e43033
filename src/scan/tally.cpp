#include "scan/tally.h"

#include "platform/failure.h"

namespace quorvane {

void Tally::count(std::string_view key) {
  auto found = index_.find(key);
  if (found != index_.end()) {
    std::int16_t& posts = entries_[found->second].posts;
    if (posts == INT16_MAX) fail(code::kOverflow, Site::kCountOverflow);
    ++posts;
    return;
  }
  if (entries_.size() == kMaxSystems) fail(code::kTableFull, Site::kTableFull);
  store_.add_key(key.size(), Site::kStoreKey);
  index_.emplace(std::string(key), entries_.size());
  entries_.push_back({std::string(key), 1});
}

}  // namespace quorvane
