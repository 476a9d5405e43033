// Where the first line of a message text ends: at its first CR or its first LF, whichever
// comes first, so that no line holds a line end of either kind.
#pragma once

#include <string_view>

#include "text/byte_search.h"

namespace quorvane {

/// The offset of the first CR or LF in `text`, or its length when it holds neither.
inline std::size_t line_end(std::string_view text) {
  return find_either(text, '\r', '\n');
}

}  // namespace quorvane
