// Who the systems of a list are, as the node lists of the run tell it: what a list's writer
// asks of them. Without node lists a writer is given none, and its list has no such columns.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/json_list.h"
#include "listing/listed_area.h"
#include "listing/listed_system.h"
#include "scan/area_count.h"

namespace quorvane {

class SystemNames {
 public:
  virtual ~SystemNames() = default;
  /// What the lists say of the system of a list's row; nothing when no list of its network
  /// was given. Called from several threads at once.
  virtual std::optional<SystemIdentity> identity(const ListedSystem& row) const = 0;
  /// What the report line of the system of origin key `key` gains after its text ("  NAME,
  /// LOCATION"); empty for a system no list names.
  virtual std::string report_suffix(std::string_view key) const = 0;
  /// The lists read, in the order given, as the JSON list's "lists" tells them.
  virtual std::vector<JsonNodeList> lists_read() const = 0;
};

/// The rows of `count` (list_area()), each with what `names` say of its system when given.
ListedArea named_area(const AreaCount& count, const SystemNames* names,
                      const RowChoice& choice = {});

}  // namespace quorvane
