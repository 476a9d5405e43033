/*
 * Reads the day number and check value from the end of a first line, working backwards, and works
 * out the CRC of the rest as it passes. The check can be fed pieces cut anywhere, since its state
 * carries over between calls.
 */
#include "nodelist/list_check.h"

#include "nodelist/crc16.h"
#include "nodelist/fido_address.h"

namespace quorvane {
namespace {

constexpr char kEndOfFile = '\x1a';

std::string_view trim_end(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The digits at the end of `text` (at most `most`), cut off it; empty when there are none
// or more than `most`.
std::string_view cut_digits(std::string_view& text, std::size_t most) {
  std::size_t start = text.size();
  while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
  std::string_view digits = text.substr(start);
  text = text.substr(0, start);
  // The digits are cut off even when there are too many; the empty result then makes
  // read_address_number refuse the header.
  return digits.size() <= most ? digits : std::string_view();
}

}  // namespace

std::optional<ListHeader> read_list_header(std::string_view first_line) {
  if (first_line.empty() || first_line.front() != ';') return std::nullopt;
  std::string_view rest = trim_end(first_line);
  // From `number 184 : 15943` this cuts 15943, then the colon goes, then 184 is cut.
  std::optional<std::uint16_t> check = read_address_number(cut_digits(rest, 5));
  rest = trim_end(rest);
  if (!check || rest.empty() || rest.back() != ':') return std::nullopt;
  rest = trim_end(rest.substr(0, rest.size() - 1));
  std::optional<std::uint16_t> day = read_address_number(cut_digits(rest, 3));
  if (!day || (!rest.empty() && rest.back() != ' ')) return std::nullopt;
  return ListHeader{*day, *check};
}

void RunningCheck::feed(std::string_view bytes) {
  if (!past_first_line_) {
    std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return;
    past_first_line_ = true;
    bytes.remove_prefix(end + 1);
  }
  // An empty piece must leave a held EOF byte as it is, for it may still be the last.
  if (bytes.empty()) return;
  // More bytes have come, so the held 0x1A was not the end and is counted before them.
  if (eof_held_) crc_ = crc16_xmodem(crc_, std::string_view(&kEndOfFile, 1));
  eof_held_ = bytes.back() == kEndOfFile;
  if (eof_held_) bytes.remove_suffix(1);
  crc_ = crc16_xmodem(crc_, bytes);
}

}  // namespace quorvane
