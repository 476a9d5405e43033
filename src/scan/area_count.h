// What a list run keeps of one area once it has been read: every system that posted to it,
// with the number of its posts, keyed as the classic run keys it, and no limit but memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {

/// One sending system of an area. `key` is the origin key as the classic tally holds it: a
/// network code's number text (" 1500", "-2071") or the address cut from a gateway post's
/// first line, bytes as they stand. Posts that came through the gateway are counted apart
/// from network posts even where the two keys are equal.
struct TalliedSystem {
  std::string key;
  bool via_gateway = false;
  std::uint64_t posts = 0;
};

/// One area as read: the argument that named it, the number of its posts, and its systems:
/// those of network posts in the order they were first met, then those of gateway posts.
struct AreaCount {
  std::string area;
  std::uint64_t posts = 0;
  std::vector<TalliedSystem> systems;
};

}  // namespace quorvane
