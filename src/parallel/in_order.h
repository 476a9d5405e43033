// Results of items done on several threads, handed on in the order of the items: each as
// soon as it and every item before it are done, whichever thread finished it, one at a time.
// What waits is only the results done ahead of an item not yet done.
#pragma once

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
  /// `deliver(i, result)` takes item i's result, for items 0 .. count - 1 in turn.
  InOrder(std::size_t count, std::function<void(std::size_t, std::string&&)> deliver);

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
  std::exception_ptr failure_;
};

}  // namespace quorvane
