// Windows: the errors that GetLastError() reports become failure codes through the Windows
// table; Windows tells a missing directory (3) from a missing file (2) itself.
#include "platform/os_error.h"

#include "platform/windows_error.h"

namespace quorvane {

void fail_os(int error, Location location, const std::string&) {
  fail(failure_code_for_windows_error(static_cast<unsigned long>(error)), location);
}

}  // namespace quorvane
