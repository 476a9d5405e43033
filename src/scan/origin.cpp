#include "scan/origin.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "text/byte_search.h"
#include "text/line_end.h"
#include "text/split.h"

namespace quorvane {

// The sender is compared eight and four bytes at a time, each letter with its case bit
// masked off: a byte masked to a capital letter is that letter in either case, which is
// exactly what folding the letter compares, and the blank is compared as it is.
bool is_gateway_post(std::string_view record) {
  // A record that ends before byte 20 holds fewer than 12 sender bytes: never equal.
  static constexpr char kGateway[12] = {'F', 'I', 'D', 'O', ' ', 'G', 'A', 'T', 'E', 'W', 'A', 'Y'};
  static constexpr unsigned char kCaseMask[12] = {0xdf, 0xdf, 0xdf, 0xdf, 0xff, 0xdf,
                                                  0xdf, 0xdf, 0xdf, 0xdf, 0xdf, 0xdf};
  std::string_view sender = HeaderRecord(record).sender();
  if (sender.size() < sizeof kGateway) return false;
  std::uint64_t head, head_mask, head_wanted;
  std::uint32_t tail, tail_mask, tail_wanted;
  std::memcpy(&head, sender.data(), 8);
  std::memcpy(&head_mask, kCaseMask, 8);
  std::memcpy(&head_wanted, kGateway, 8);
  if ((head & head_mask) != head_wanted) return false;  // most posts stop here
  std::memcpy(&tail, sender.data() + 8, 4);
  std::memcpy(&tail_mask, kCaseMask + 8, 4);
  std::memcpy(&tail_wanted, kGateway + 8, 4);
  return (tail & tail_mask) == tail_wanted;
}

// The first line ends at its first CR or LF, so that no key holds a line end: a key with an
// LF in it would be split by the sort into two report lines, the second one the poster's.
// Then the cuts of after_first(line, "@") and before_first(..., " Fido"), made with plain
// byte searches: no byte but "@" itself folds to "@", and only a blank can start " Fido".
std::string_view gateway_key(std::string_view text) {
  return gateway_line_key(text.substr(0, line_end(text)));
}

std::string_view gateway_line_key(std::string_view line) {
  std::size_t at = find_byte(line, '@');
  if (at != line.size()) line.remove_prefix(at + 1);
  for (std::size_t blank = find_byte(line, ' '); blank != line.size();
       blank = find_byte(line, ' ', blank + 1)) {
    if (equal_folded(line.substr(blank + 1, 4), "FIDO")) return line.substr(0, blank);
  }
  return line;
}

// number_text() of the code, made at once: a blank or "-", then the digits (bench/README.md,
// "A network post's key made at once").
std::string network_key(std::string_view record) {
  const int code = HeaderRecord(record).network_code();
  char text[8];
  text[0] = code < 0 ? '-' : ' ';
  const unsigned magnitude = static_cast<unsigned>(code < 0 ? -code : code);
  return std::string(text, std::to_chars(text + 1, text + sizeof text, magnitude).ptr);
}

}  // namespace quorvane
