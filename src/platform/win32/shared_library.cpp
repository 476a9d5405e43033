#include "platform/shared_library.h"

namespace quorvane {

// The Windows build loads no library of its own: what it needs is linked in.
std::unique_ptr<SharedLibrary> load_shared_library(const std::string&) {
  return nullptr;
}

}  // namespace quorvane
