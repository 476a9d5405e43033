// Results of items done on several threads, handed on in the order of the items: each as
// soon as it and every item before it are done, whichever thread finished it, one at a time.
// What waits is only the results done ahead of an item not yet done; a job may wait for room
// before it starts an item far ahead of the first not yet handed on, so that their number
// stays bounded whatever the number of items.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

class InOrder {
 public:
  /// `deliver(i, result)` takes item i's result, for items 0 .. count - 1 in turn; items
  /// are started at most `ahead` past the first not yet delivered (wait_for_room()).
  InOrder(std::size_t count, std::function<void(std::size_t, std::string&&)> deliver,
          std::size_t ahead = 64);

  /// Waits until item `i` is fewer than `ahead` items past the first not yet delivered, or
  /// until the deliveries have ended (a failure, abandon()): false then, the item not to be
  /// started. The first item not delivered never waits, so jobs that take items in their
  /// order always go on.
  bool wait_for_room(std::size_t i);
  /// Ends the deliveries, as when an item will never be done: waiting jobs go on, later
  /// results are dropped.
  void abandon();

  /// Item `i`'s result: delivered now, with every result held after it that is ready, on
  /// the calling thread; or held until the items before it are done. Once a delivery has
  /// thrown, nothing more is delivered, and results are dropped.
  void done(std::size_t i, std::string result);

  /// True once a delivery has thrown.
  bool failed() const;
  /// Throws what the delivery that failed threw; nothing when none did.
  void rethrow_failure() const;
  /// How many items have been delivered.
  std::size_t delivered() const;

 private:
  mutable std::mutex mutex_;
  std::function<void(std::size_t, std::string&&)> deliver_;
  std::vector<std::optional<std::string>> held_;
  std::size_t next_ = 0;  // the first item not yet delivered
  const std::size_t ahead_;
  std::condition_variable room_;
  bool ended_ = false;  // a delivery failed, or abandon()
  std::exception_ptr failure_;
};

}  // namespace quorvane
