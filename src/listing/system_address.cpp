/*
 * Writes a system's address into room sized beforehand. The appending form grows the string to the
 * upper bound, lets put_system_address() write from the old end, and cuts the string back to the
 * byte after the address.
 */
#include "listing/system_address.h"

#include <charconv>
#include <cstring>

#include "nodelist/fido_address.h"

namespace quorvane {
namespace {

// Five bytes hold the largest value, 65535, so to_chars() cannot run out of room.
char* put_number(char* at, std::uint16_t value) {
  return std::to_chars(at, at + 5, value).ptr;
}

char* put_text(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

std::string system_address(const ListedSystem& system) {
  std::string text;
  append_system_address(text, system);
  return text;
}

void append_system_address(std::string& out, const ListedSystem& system) {
  const std::size_t start = out.size();
  out.resize(start + system_address_room(system));
  char* end = put_system_address(out.data() + start, system);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

char* put_system_address(char* at, const ListedSystem& system) {
  if (system.network != Network::kFido) {
    *at++ = '@';
    at = put_text(at, system.node);
    *at++ = '.';
    return put_text(at, network_name(system.network));
  }
  std::optional<FidoAddress> address = address_of_key(system.node);
  // Nothing is written yet, so the caller gets its own start back: an empty address.
  if (!address) return at;
  at = put_number(at, address->zone);
  *at++ = ':';
  at = put_number(at, address->net);
  *at++ = '/';
  at = put_number(at, address->node);
  // Point 0 is the node itself: "1:105/42.0" comes out as "1:105/42".
  if (address->point != 0) {
    *at++ = '.';
    at = put_number(at, address->point);
  }
  return at;
}

}  // namespace quorvane
