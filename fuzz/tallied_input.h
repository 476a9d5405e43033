// The systems of an area made from a fuzzer's bytes, as the list formats' fuzzers read them:
// each system a head byte (its key's length in the low six bits, 0x40 a gateway post, 0x80
// many posts) and its key's bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "scan/area_count.h"

namespace quorvane::fuzz {

/// Appends to `count` the systems that the rest of `input` holds, adding their posts.
inline void append_tallied_systems(AreaCount& count, std::string_view input) {
  while (!input.empty()) {
    const auto head = static_cast<unsigned char>(input[0]);
    const std::size_t length = std::min<std::size_t>(head & 0x3f, input.size() - 1);
    TalliedSystem system{
        .key = std::string(input.substr(1, length)),
        .via_gateway = (head & 0x40) != 0,
        .posts = (head & 0x80) ? 40000 + count.systems.size() : 1 + count.systems.size()};
    count.posts += system.posts;
    count.systems.push_back(std::move(system));
    input.remove_prefix(1 + length);
  }
}

}  // namespace quorvane::fuzz
