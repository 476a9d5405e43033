// A queue of work between threads, one direction each: one side pushes, the other takes
// what there is and sleeps while there is nothing. A mutex and a condition variable woken
// by notify_one.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

namespace quorvane {

template <typename T>
class WorkQueue {
 public:
  /// Adds `item` at the back and wakes a side that waits; dropped once closed.
  void push(T item) {
    {
      std::unique_lock<std::mutex> lock = locked();
      if (closed_) return;
      items_.push_back(std::move(item));
    }
    pushed_.fetch_add(1, std::memory_order_release);
    ready_.notify_one();
  }

  /// Takes every item there is into `items` (emptied first), in the order pushed, waiting
  /// while there is none; false, `items` left empty, once closed.
  bool pop_all(std::deque<T>& items) {
    items.clear();
    spin_until([this] { return pushed_.load(std::memory_order_acquire) > 0; });
    {
      std::unique_lock<std::mutex> lock = locked();
      ready_.wait(lock, [this] { return closed_ || !items_.empty(); });
      if (closed_) return false;
      items.swap(items_);
    }
    pushed_.fetch_sub(static_cast<std::int64_t>(items.size()), std::memory_order_relaxed);
    return true;
  }

  /// Ends the work: the items not taken are dropped, and every pop_all, waiting or later, gives
  /// nothing.
  void close() {
    {
      std::unique_lock<std::mutex> lock = locked();
      closed_ = true;
      items_.clear();
    }
    pushed_.store(kClosed, std::memory_order_release);  // a side that spins goes on to see it
    ready_.notify_all();
  }

 private:
  // How long a side looks for an item, or for the lock, before it sleeps: woken, a sleeper
  // takes longer to run again than the other side takes to push (bench/README.md, "Work
  // queue spin").
  static constexpr std::chrono::microseconds kSpin{50};
  static constexpr std::int64_t kClosed = std::int64_t{1} << 40;

  template <typename Done>
  static void spin_until(Done done) {
    if (done()) return;
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (int i = 1; !done(); ++i) {
      if (i % 64 == 0 && std::chrono::steady_clock::now() > until) return;
    }
  }

  std::unique_lock<std::mutex> locked() {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) spin_until([&lock] { return lock.try_lock(); });
    if (!lock.owns_lock()) lock.lock();
    return lock;
  }

  // Items pushed and not yet taken, counted outside the lock: a hint for a side that spins,
  // exact whenever neither side is between its lock and its count. It and the lock have cache
  // lines of their own, so that a side that spins on the count does not pull the lock's line
  // from the side that holds it, nor a neighbouring queue's.
  alignas(64) std::atomic<std::int64_t> pushed_{0};
  alignas(64) std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<T> items_;
  bool closed_ = false;
};

}  // namespace quorvane
