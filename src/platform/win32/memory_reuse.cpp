#include "platform/memory_reuse.h"

namespace quorvane {

void keep_freed_memory() {}  // nothing to set: the process heap decides its own reuse

void give_back_freed_memory() {}  // the process heap gives back what it will by itself

}  // namespace quorvane
