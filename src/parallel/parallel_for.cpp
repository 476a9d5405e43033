/*
 * Deals item numbers to jobs from one atomic counter and records for each item whether it ran and
 * what it threw. The calling thread and the started ones run the same loop on one shared
 * ParallelRun. Jobs write the outcomes without a lock, since no two get the same item, and the
 * caller reads them only after joining every thread.
 */
#include "parallel/parallel_for.h"

#include <algorithm>
#include <atomic>

namespace quorvane {

std::size_t Outcomes::first_failed() const {
  auto failed = std::find_if(failures_.begin(), failures_.end(),
                             [](const std::exception_ptr& failure) { return bool(failure); });
  return static_cast<std::size_t>(failed - failures_.begin());
}

void Outcomes::rethrow_first() const {
  std::size_t first = first_failed();
  if (first < size()) std::rethrow_exception(failures_[first]);
}

// The items shared by the jobs of one parallel_for.
class ParallelRun {
 public:
  ParallelRun(std::size_t count, const std::function<void(std::size_t)>& task,
              const ParallelLimits& limits)
      : outcomes_(count), task_(task), limits_(limits), first_failed_(count) {}

  // One job: the next item not yet taken, until none is left or no more may start.
  void work() {
    for (;;) {
      // Numbers are dealt in rising order, so when item i fails every item before it is already
      // taken by some job.
      std::size_t i = next_++;
      if (i >= outcomes_.size()) return;
      // Only items past the failure are dropped: after item 7 fails, a job holding item 3 still
      // runs it, and may lower the mark to 3.
      if (limits_.stop_at_failure && i > first_failed_.load()) return;
      if (limits_.stop_requested && limits_.stop_requested()) return;
      outcomes_.ran_[i] = 1;
      try {
        task_(i);
      } catch (...) {
        outcomes_.failures_[i] = std::current_exception();
        std::size_t seen = first_failed_.load();
        // Lowers the mark to i unless a smaller failure is there. With i = 3 and 7 seen, 3 is
        // stored; if another job stored 2 meanwhile, the exchange reloads `seen` as 2 and the loop
        // ends.
        while (i < seen && !first_failed_.compare_exchange_weak(seen, i)) {
        }
      }
    }
  }

  Outcomes take() { return std::move(outcomes_); }

 private:
  Outcomes outcomes_;
  const std::function<void(std::size_t)>& task_;
  const ParallelLimits& limits_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> first_failed_;
};

Outcomes parallel_for(Threads& threads, std::size_t count, unsigned jobs,
                      const std::function<void(std::size_t)>& task, const ParallelLimits& limits) {
  ParallelRun run(count, task, limits);
  std::vector<std::thread> started;
  // Jobs are at least 1 and at most the items: 16 jobs for 3 items give 3, so two threads are
  // started beside the caller.
  const std::size_t wanted = std::min<std::size_t>(std::max(jobs, 1u), count);
  for (std::size_t j = 1; j < wanted; ++j) {
    std::thread thread = threads.start_thread([&run] { run.work(); });
    if (!thread.joinable()) break;  // no more threads to be had: the ones started do the work
    started.push_back(std::move(thread));
  }
  run.work();
  // The threads use `run` by reference, so they must end before it is emptied and destroyed.
  for (std::thread& thread : started) thread.join();
  return run.take();
}

}  // namespace quorvane
