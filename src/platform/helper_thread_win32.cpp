/*
 * Leaves one processor for the caller when counting spares; a refused thread start yields a
 * non-joinable thread, not an exception.
 */
#include <system_error>

#include "platform/helper_thread.h"

namespace quorvane {

unsigned spare_processors() {
  unsigned all = std::thread::hardware_concurrency();
  // An unknown count is reported as 0, which must not wrap round to a huge number.
  return all > 1 ? all - 1 : 0;
}

std::thread start_beside(std::function<void()> task) {
  try {
    return std::thread(std::move(task));
  } catch (const std::system_error&) {
    return std::thread();
  }
}

}  // namespace quorvane
