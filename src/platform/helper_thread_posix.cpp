/*
 * Starts a task on a new thread and then takes the caller's current processor out of that thread's
 * affinity mask; the caller must join or detach a joinable result.
 */
#include <pthread.h>
#include <sched.h>

#include <system_error>

#include "platform/helper_thread.h"

namespace quorvane {

std::thread start_beside(std::function<void()> task) {
  std::thread thread;
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) < 2) {
    return thread;  // one processor: the two would only take turns
  }
  try {
    thread = std::thread(std::move(task));
  } catch (const std::system_error&) {
    return thread;
  }
  int here = sched_getcpu();
  // The caller may run on processors 0 to 3 and be on 2: the thread then gets 0, 1 and 3. A mask
  // of one processor is left alone, as clearing it would leave none.
  if (here >= 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 1 &&
      CPU_ISSET(here, &allowed)) {
    CPU_CLR(here, &allowed);
    pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);  // a hint only
  }
  return thread;
}

}  // namespace quorvane
