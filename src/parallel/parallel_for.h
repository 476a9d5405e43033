// Work on several threads at once: a task run for each of a list of items, up to a number of
// jobs at a time, each job taking the next item not yet taken. The caller's thread is the
// first of the jobs, so the work is done, on that thread alone, when no thread can be had.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

#include "platform/threads.h"

namespace quorvane {

/// How each item of a parallel_for ended.
class Outcomes {
 public:
  explicit Outcomes(std::size_t count) : failures_(count), ran_(count, 0) {}

  std::size_t size() const { return failures_.size(); }
  /// True when item `i` was run to its end without throwing.
  bool done(std::size_t i) const { return ran_[i] && !failures_[i]; }
  /// What item `i` threw; null when it did not throw or was not run.
  std::exception_ptr failure(std::size_t i) const { return failures_[i]; }
  /// The first item, in the order given, that threw; size() when none did.
  std::size_t first_failed() const;
  /// Throws what the first item that threw (in the order given) threw; nothing when none did.
  void rethrow_first() const;

 private:
  friend class ParallelRun;
  std::vector<std::exception_ptr> failures_;
  std::vector<unsigned char> ran_;  // not vector<bool>: each job writes its own items
};

/// When a parallel_for starts no more items.
struct ParallelLimits {
  /// Once an item has thrown, the items after it are not started (those before it are: the
  /// first failure in the order given is always known).
  bool stop_at_failure = true;
  /// Asked before each item; true starts no more.
  std::function<bool()> stop_requested{};
};

/// Runs `task(i)` for every item `i` of `0 .. count - 1` on up to `jobs` threads (started by
/// `threads`, the caller's own among them) and waits for all of them; gives how each ended.
/// A thread that cannot be had leaves its share to the others.
Outcomes parallel_for(Threads& threads, std::size_t count, unsigned jobs,
                      const std::function<void(std::size_t)>& task,
                      const ParallelLimits& limits = {});

}  // namespace quorvane
