#include "scan/hand_off.h"

#include <chrono>

namespace quorvane {
namespace {

// How long a side looks at a state before it sleeps: the other side mostly gets there within
// that time (a piece of the header file is read in about 10 µs and scanned in 5 to 30), and a
// sleeper takes as long again to wake, longer still when its processor has gone idle meanwhile.
constexpr auto kSpinTime = std::chrono::microseconds(500);

}  // namespace

void HandOff::await(const std::atomic<int>& state, int wanted) {
  auto here = [&] { return state.load() == wanted || stopping_.load(); };
  if (!here()) {
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    for (int i = 1; !here(); ++i) {
      if (i % 64 == 0 && std::chrono::steady_clock::now() > until) {
        // A setter that does not see this sleeper yet changes the state before it looks for
        // sleepers (both in the one order of all such operations), so the check under the
        // lock sees the change; one that sees it takes the lock, so its notice comes after
        // the check and reaches the sleeper.
        std::unique_lock<std::mutex> lock(mutex_);
        sleepers_.fetch_add(1);
        woken_.wait(lock, here);
        sleepers_.fetch_sub(1);
        return;
      }
    }
  }
}

void HandOff::set(std::atomic<int>& state, int value) {
  state.store(value);
  if (sleepers_.load() > 0) {
    { std::lock_guard<std::mutex> lock(mutex_); }
    woken_.notify_all();
  }
}

void HandOff::stop() {
  stopping_.store(true);
  { std::lock_guard<std::mutex> lock(mutex_); }
  woken_.notify_all();
}

}  // namespace quorvane
