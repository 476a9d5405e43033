/*
 * Keeps each result in a slot under its item's number and moves a cursor over the filled slots to
 * hand them on, all under one mutex. done() fills a slot and delivers from the cursor;
 * wait_for_room() sleeps until the cursor is near enough. A delivery that throws and abandon() set
 * the same flag, which is not cleared again.
 */
#include "parallel/in_order.h"

#include <utility>

namespace quorvane {

// An `ahead` of 0 is raised to 1; with 0 even the first undelivered item would wait for ever.
InOrder::InOrder(std::size_t count, std::function<void(std::size_t, std::string&&)> deliver,
                 std::size_t ahead)
    : deliver_(std::move(deliver)), held_(count), ahead_(ahead < 1 ? 1 : ahead) {}

bool InOrder::wait_for_room(std::size_t i) {
  std::unique_lock<std::mutex> lock(mutex_);
  room_.wait(lock, [&] { return ended_ || i < next_ + ahead_; });
  return !ended_;
}

void InOrder::abandon() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    held_.assign(held_.size(), std::nullopt);
  }
  room_.notify_all();
}

void InOrder::done(std::size_t i, std::string result) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_) return;
    held_[i] = std::move(result);
    try {
      // With 1 and 2 held, done(0) delivers 0, 1 and 2 here. The mutex stays locked meanwhile,
      // which keeps deliveries in turn, so `deliver` must not call back into this object.
      for (; next_ < held_.size() && held_[next_]; ++next_) {
        std::string ready = std::move(*held_[next_]);
        held_[next_].reset();
        deliver_(next_, std::move(ready));
      }
    } catch (...) {
      // The cursor stays on the item whose delivery threw, so delivered() does not count it.
      failure_ = std::current_exception();
      ended_ = true;
      held_.assign(held_.size(), std::nullopt);
    }
  }
  room_.notify_all();
}

bool InOrder::failed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_ != nullptr;
}

void InOrder::rethrow_failure() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
}

std::size_t InOrder::delivered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return next_;
}

}  // namespace quorvane
