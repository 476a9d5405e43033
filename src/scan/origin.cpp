#include "scan/origin.h"

#include <cstring>

#include "text/fields.h"
#include "text/number_text.h"
#include "text/split.h"

namespace quorvane {

bool is_gateway_post(std::string_view record) {
  // A record that ends before byte 20 holds fewer than 12 sender bytes: never equal.
  constexpr std::string_view kGateway = "FIDO GATEWAY";
  if (record.size() < 8 + kGateway.size()) return false;
  for (std::size_t i = 0; i < kGateway.size(); ++i) {
    if (fold_letter(record[8 + i]) != kGateway[i]) return false;  // most posts stop at once
  }
  return true;
}

namespace {

// The bytes of `text` before its first `byte`, or all of it. Two such cuts find a line's end
// at less cost than find_first_of("\r\n"), which searches the set once for every byte.
std::string_view before_byte(std::string_view text, char byte) {
  if (text.empty()) return text;
  const void* found = std::memchr(text.data(), byte, text.size());
  if (found == nullptr) return text;
  return text.substr(0, static_cast<std::size_t>(static_cast<const char*>(found) - text.data()));
}

}  // namespace

// The first line ends at its first CR or LF, so that no key holds a line end: a key with an
// LF in it would be split by the sort into two report lines, the second one the poster's.
// Then the cuts of fnlast_part(line, "@") and fnfirst_part(..., " Fido"), made with plain
// byte searches: no byte but "@" itself folds to "@", and only a blank can start " Fido".
std::string_view gateway_key(std::string_view text) {
  std::string_view line = before_byte(before_byte(text, '\r'), '\n');
  std::size_t at = line.find('@');
  if (at != std::string_view::npos) line.remove_prefix(at + 1);
  for (std::size_t blank = line.find(' '); blank != std::string_view::npos;
       blank = line.find(' ', blank + 1)) {
    if (equal_folded(line.substr(blank + 1, 4), "FIDO")) return line.substr(0, blank);
  }
  return line;
}

std::string network_key(std::string_view record) {
  return number_text(fnint(record, 41));
}

}  // namespace quorvane
