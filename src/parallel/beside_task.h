// One task run beside the caller's own work, on a thread of its own, and waited for when its
// result is wanted; where no thread can be had, the task is run then, on the caller's thread.
#pragma once

#include <exception>
#include <functional>
#include <thread>

#include "platform/threads.h"

namespace quorvane {

class BesideTask {
 public:
  /// Starts `task` on a thread from `threads`, when one can be had.
  BesideTask(Threads& threads, std::function<void()> task);
  /// Waits for a task that was started; one that was not is not run.
  ~BesideTask();
  BesideTask(const BesideTask&) = delete;
  BesideTask& operator=(const BesideTask&) = delete;

  /// True when the task runs (or ran) on a thread of its own.
  bool beside() const { return beside_; }
  /// Waits for the task to end, running it here when it has not been run; throws what it
  /// threw, at every call.
  void wait();

 private:
  void run();

  std::function<void()> task_;
  std::exception_ptr failure_;
  std::thread thread_;
  bool beside_ = false;
  bool ended_ = false;
};

}  // namespace quorvane
