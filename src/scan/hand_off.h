// Handing pieces of work between the scan and its helper threads: each piece has a state that
// one side sets and the other waits for. A side that waits looks at the state for a short
// while, then sleeps until some state changes; a side that sets a state wakes the sleepers,
// and takes the lock for that only when someone sleeps.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace quorvane {

class HandOff {
 public:
  /// Waits until `state` is `wanted`, or until stop().
  void await(const std::atomic<int>& state, int wanted);
  /// Sets `state` to `value` and wakes a side that sleeps.
  void set(std::atomic<int>& state, int value);
  /// Ends every wait, now and later.
  void stop();
  bool stopping() const { return stopping_.load(); }

 private:
  std::atomic<bool> stopping_{false};
  std::atomic<int> sleepers_{0};
  std::mutex mutex_;
  std::condition_variable woken_;
};

}  // namespace quorvane
