/*
 * Starts a thread only where the process may run on two or more processors, or where that is
 * unknown; otherwise, or when the system refuses one, the std::thread returned is not joinable.
 */
#include "platform/threads.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <system_error>

namespace quorvane {
namespace {

class PosixThreads : public Threads {
 public:
  std::thread start_thread(std::function<void()> task) override {
    cpu_set_t allowed;
    const bool known = sched_getaffinity(0, sizeof allowed, &allowed) == 0;
    if (known && CPU_COUNT(&allowed) < 2) return {};
    std::thread thread;
    try {
      thread = std::thread(std::move(task));
    } catch (const std::system_error&) {
      return {};
    }
    int here = sched_getcpu();
    // With {0,1,2} allowed and the caller on 0, the new thread gets {1,2}; the count of at least
    // two checked above keeps this set from becoming empty.
    if (known && here >= 0 && CPU_ISSET(here, &allowed)) {
      CPU_CLR(here, &allowed);
      pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);  // a hint only
    }
    return thread;
  }

  unsigned spare_processors() const override {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
      return static_cast<unsigned>(std::max(CPU_COUNT(&allowed) - 1, 0));
    }
    unsigned all = std::thread::hardware_concurrency();
    // The count is 0 when it cannot be told, and 0 - 1 would wrap to a huge unsigned.
    return all > 1 ? all - 1 : 0;
  }
};

}  // namespace

Threads& system_threads() {
  static PosixThreads threads;
  return threads;
}

}  // namespace quorvane
