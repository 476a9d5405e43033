/*
 * Reads address text strictly from left to right: zone up to the colon, net up to the slash, then
 * the node and an optional point. Each number goes through read_address_number, so one rule for
 * digits and range holds for all four. Blanks and a domain are dropped in address_of_key alone.
 */
#include "nodelist/fido_address.h"

namespace quorvane {
namespace {

// The number before the first `separator` of `text`, and `text` moved past the separator;
// nullopt when the separator is missing or the number is no number.
std::optional<std::uint16_t> take_number(std::string_view& text, char separator) {
  std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  std::optional<std::uint16_t> number = read_address_number(text.substr(0, at));
  text.remove_prefix(at + 1);
  return number;
}

std::string_view without_blanks_around(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<std::uint16_t> read_address_number(std::string_view text) {
  // Six digits are refused even when the value is small, as in `000042`; five keep the sum at
  // 99999 or less, so it cannot overflow before the range test.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::optional<FidoAddress> read_fido_address(std::string_view text) {
  std::optional<std::uint16_t> zone = take_number(text, ':');
  std::optional<std::uint16_t> net = take_number(text, '/');
  if (!zone || !net) return std::nullopt;
  std::size_t dot = text.find('.');
  std::optional<std::uint16_t> node = read_address_number(text.substr(0, dot));
  // No dot means point 0, while a dot with nothing after it, as in `1:105/42.`, reads an empty
  // number and is refused.
  std::optional<std::uint16_t> point = std::uint16_t{0};
  if (dot != std::string_view::npos) point = read_address_number(text.substr(dot + 1));
  if (!node || !point) return std::nullopt;
  return FidoAddress{*zone, *net, *node, *point};
}

std::optional<FidoAddress> address_of_key(std::string_view key) {
  // The domain is cut before the blanks, so the blank left in `1:1/0 @fidonet` goes too.
  return read_fido_address(without_blanks_around(key.substr(0, key.find('@'))));
}

}  // namespace quorvane
