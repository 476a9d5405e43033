// The repeated-character text that draws the rule under the banner's title.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

/// `n` copies of the first character of `text`; n = 0 gives the empty text.
inline std::string repeated(std::size_t n, std::string_view text) {
  return n == 0 || text.empty() ? std::string() : std::string(n, text.front());
}

}  // namespace quorvane
