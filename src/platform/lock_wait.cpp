/*
 * Polls a lock until it is taken, the stop key is pressed or the time runs out, and words the
 * failure for the last case.
 */
#include "platform/lock_wait.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <thread>

namespace quorvane {

void wait_for_lock(TryLock& lock, const LockWait& wait, const std::function<bool()>& stop_requested,
                   Location location) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  bool told = false;
  while (!lock.try_take(location)) {
    // Asked before the time is checked, so that a stop wins when both hold after the same refusal.
    if (stop_requested()) throw Stopped{};
    const double left = wait.seconds - std::chrono::duration<double>(Clock::now() - start).count();
    if (left <= 0) throw lock_wait_failure(wait.seconds, lock.holder(), location);
    if (!told) {
      if (wait.on_wait) wait.on_wait();
      told = true;
    }
    // Never sleeps past the bound: with 0.02 s left it sleeps 0.02, not 0.05, then tries one last
    // time.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 0.05)));
  }
}

std::string seconds_text(double seconds) {
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, seconds);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

Failure lock_wait_failure(double seconds, long holder, Location location) {
  std::string says = "locked by another process";
  if (holder > 0) says += " (process " + std::to_string(holder) + ")";
  says += "; waited " + seconds_text(seconds) + " s";
  return {code::kAccessDenied, location, says};
}

}  // namespace quorvane
