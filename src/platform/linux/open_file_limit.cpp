/*
 * Reports the soft limit on open descriptors, with kNoOpenFileLimit standing for an unlimited,
 * unreadable or larger value.
 */
#include "platform/open_file_limit.h"

#include <sys/resource.h>

namespace quorvane {

unsigned open_file_limit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur >= kNoOpenFileLimit) {
    return kNoOpenFileLimit;
  }
  return static_cast<unsigned>(limit.rlim_cur);
}

}  // namespace quorvane
