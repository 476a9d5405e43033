/*
 * Describes the node lists the run has read as the records a JSON list carries, one for each, in
 * the order they are held.
 */
#include "driver/list_names.h"

namespace quorvane {
std::vector<JsonNodeList> ListNames::lists_read() const {
  std::vector<JsonNodeList> out;
  for (const ReadNodeList& list : lists_.lists()) {
    JsonNodeList json{.file = list.file.file,
                      .chosen_from = list.file.chosen_from,
                      .kind = list_kind_word(list.file.kind)};
    if (list.file.kind == ListKind::kBbsList) json.network = network_name(list.file.network);
    json.day_number = list.summary.day_number;
    // Without a check value check_matched stays unset, which keeps "nothing to check" apart from a
    // mismatch (false).
    if (list.summary.check != CheckValue::kNone) {
      json.check_matched = list.summary.check == CheckValue::kMatched;
    }
    json.entries = list.summary.entries_held;
    out.push_back(std::move(json));
  }
  return out;
}

}  // namespace quorvane
