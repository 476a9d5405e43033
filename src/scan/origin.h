// Where a post came from: the gateway test on a header record and the origin keys of both
// kinds of post.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/header_record.h"

namespace quorvane {

/// True when the first 12 bytes of the record's sender field (offsets 8 to 19; fewer in a
/// short record) are "FIDO GATEWAY", letter case ignored.
bool is_gateway_post(std::string_view record);

/// The key of a gateway post from its text: of the first line (before the first CR or LF), what
/// follows the first "@", up to the first " Fido" in any case. Nothing is trimmed.
std::string_view gateway_key(std::string_view text);

/// gateway_key() of a text whose first line is all of `line` (it holds no CR or LF).
std::string_view gateway_line_key(std::string_view line);

/// The key of a network post: its network code as number text (" 123", "-2345").
std::string network_key(std::string_view record);

/// How many bytes a gateway post's text read asks for: the length itself, or for a negative
/// length m, 32,768 + m.
constexpr std::size_t asked_length(std::int16_t length) {
  return length >= 0 ? static_cast<std::size_t>(length) : static_cast<std::size_t>(32768 + length);
}

}  // namespace quorvane
