#include "scan/origin.h"

#include "text/fields.h"
#include "text/number_text.h"
#include "text/split.h"

namespace quorvane {

bool is_gateway_post(std::string_view record) {
  std::string_view sender = record.size() > 8 ? record.substr(8, 12) : std::string_view();
  return equal_folded(sender, "FIDO GATEWAY");
}

// The cuts of fnfirst_part(fnlast_part(fnfirst_part(text, CR), "@"), " Fido"), made with
// plain byte searches: no byte but CR and "@" themselves folds to CR or "@", and only a blank
// can start " Fido".
std::string_view gateway_key(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\r'));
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
