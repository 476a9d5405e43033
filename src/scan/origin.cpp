#include "scan/origin.h"

#include "text/fields.h"
#include "text/number_text.h"
#include "text/split.h"

namespace quorvane {

bool is_gateway_post(std::string_view record) {
  std::string_view sender = record.size() > 8 ? record.substr(8, 12) : std::string_view();
  return equal_folded(sender, "FIDO GATEWAY");
}

std::string_view gateway_key(std::string_view text) {
  return fnfirst_part(fnlast_part(fnfirst_part(text, "\r"), "@"), " Fido");
}

std::string network_key(std::string_view record) {
  return number_text(fnint(record, 41));
}

}  // namespace quorvane
