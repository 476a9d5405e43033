// Helper threads for the tests of the scan's readers: started wherever the test runs, on one
// processor too, where the system's own way gives none.
#pragma once

#include <functional>
#include <thread>

namespace quorvane::testing {

inline std::thread plain_thread(std::function<void()> task) {
  return std::thread(std::move(task));
}

}  // namespace quorvane::testing
