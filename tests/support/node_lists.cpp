/*
 * Heads a list body with a first line whose check value is computed from that body.
 */
#include "support/node_lists.h"

#include <cstdio>

#include "nodelist/crc16.h"

namespace quorvane::testing {

std::string crlf_lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string checked_list(std::string_view body, int day, int offset, std::string_view date) {
  std::string_view counted = body;
  // One closing 0x1A byte stays out of the check value, yet the returned list still holds it.
  if (!counted.empty() && counted.back() == '\x1a') counted.remove_suffix(1);
  // The mask wraps the sum within 16 bits: 65535 with offset 1 gives 0.
  unsigned check = (crc16_xmodem(0, counted) + offset) & 0xFFFF;
  const std::string named = date.empty() ? std::string() : " for " + std::string(date);
  char first[160];
  std::snprintf(first, sizeof first, ";A FidoNet Nodelist%s -- Day number %03d : %05u\r\n",
                named.c_str(), day, check);
  return first + std::string(body);
}

}  // namespace quorvane::testing
