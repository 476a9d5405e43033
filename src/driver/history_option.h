// What the command line asks of a run's history: --history=FILE and --no-record.
#pragma once

#include <string>

namespace quorvane {

/// None when `file` is empty.
struct HistoryOption {
  std::string file{};
  bool record = true;  // false: --no-record
  bool given() const { return !file.empty(); }
};

}  // namespace quorvane
