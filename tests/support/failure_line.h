// The line that a run that fails shows last on the screen, for the tests that expect it.
#pragma once

#include <string>

namespace quorvane::testing {

/// "Error  CODE  at Address  LOCATION " and its line end, as the run shows a failure.
inline std::string failure_line(int code, int location) {
  return "Error  " + std::to_string(code) + "  at Address  " + std::to_string(location) + " \n";
}

}  // namespace quorvane::testing
