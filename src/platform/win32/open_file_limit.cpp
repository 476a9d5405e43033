#include "platform/open_file_limit.h"

namespace quorvane {

// Windows sets no small limit on a process's handles.
unsigned open_file_limit() {
  return kNoOpenFileLimit;
}

}  // namespace quorvane
