#include "scan/origin.h"

#include "text/byte_search.h"
#include "text/line_end.h"
#include "text/number_text.h"
#include "text/split.h"

namespace quorvane {

bool is_gateway_post(std::string_view record) {
  // A record that ends before byte 20 holds fewer than 12 sender bytes: never equal.
  constexpr std::string_view kGateway = "FIDO GATEWAY";
  std::string_view sender = HeaderRecord(record).sender();
  if (sender.size() < kGateway.size()) return false;
  for (std::size_t i = 0; i < kGateway.size(); ++i) {
    if (fold_letter(sender[i]) != kGateway[i]) return false;  // most posts stop at once
  }
  return true;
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

std::string network_key(std::string_view record) {
  return number_text(HeaderRecord(record).network_code());
}

}  // namespace quorvane
