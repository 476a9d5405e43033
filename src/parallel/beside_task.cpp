/*
 * Runs a task on a thread of its own or, failing that, inside wait(). run() stores what the task
 * throws, and wait() rethrows it after the join.
 */
#include "parallel/beside_task.h"

#include <utility>

namespace quorvane {

BesideTask::BesideTask(Threads& threads, std::function<void()> task) : task_(std::move(task)) {
  thread_ = threads.start_thread([this] { run(); });
  beside_ = thread_.joinable();
}

BesideTask::~BesideTask() {
  if (thread_.joinable()) thread_.join();
}

void BesideTask::run() {
  try {
    task_();
  } catch (...) {
    failure_ = std::current_exception();
  }
}

void BesideTask::wait() {
  if (thread_.joinable()) {
    thread_.join();
  } else if (!beside_ && !ended_) {
    run();
  }
  // Keeps a second wait() from running the task again.
  ended_ = true;
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace quorvane
