#include "platform/memory_reuse.h"

namespace quorvane {

void keep_freed_memory() {}  // nothing to set: the process heap decides its own reuse

}  // namespace quorvane
