// Where the first line of a message text ends: at its first CR or its first LF, whichever
// comes first, so that no line holds a line end of either kind.
#pragma once

#include <cstring>
#include <string_view>

namespace quorvane {

/// The offset of the first CR or LF in `text`, or its length when it holds neither. Two byte
/// searches, the second only over the bytes before the first CR: cheaper than looking for
/// either byte at every byte.
inline std::size_t line_end(std::string_view text) {
  if (text.empty()) return 0;
  const void* cr = std::memchr(text.data(), '\r', text.size());
  std::size_t before_cr = cr ? static_cast<const char*>(cr) - text.data() : text.size();
  const void* lf = std::memchr(text.data(), '\n', before_cr);
  return lf ? static_cast<const char*>(lf) - text.data() : before_cr;
}

}  // namespace quorvane
