// The run's node lists as a list's writer asks them who each system is.
#pragma once

#include "driver/node_lists.h"
#include "listing/system_names.h"

namespace quorvane {

class ListNames : public SystemNames {
 public:
  /// Names by `lists`, once they are read; they must outlive this.
  explicit ListNames(const NodeLists& lists) : lists_(lists) {}
  std::optional<SystemIdentity> identity(const ListedSystem& row) const override {
    return lists_.identity(row);
  }
  std::string report_suffix(std::string_view key) const override { return lists_.suffix(key); }
  std::vector<JsonNodeList> lists_read() const override;

 private:
  const NodeLists& lists_;
};

}  // namespace quorvane
