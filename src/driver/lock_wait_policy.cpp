/*
 * Turns the text of an environment variable into a bounded number of seconds and pairs it with a
 * callback that reports the wait. A bad value fails before the message is built, and nothing is
 * printed until on_wait is called.
 */
#include "driver/lock_wait_policy.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/failure.h"
#include "driver/diagnostic.h"
#include "platform/lock_wait.h"

namespace quorvane {

std::optional<double> lock_wait_seconds(const char* value) {
  if (value == nullptr) return kDefaultLockWait;
  const char* end = value + std::strlen(value);
  double seconds = 0;
  auto [stop, error] = std::from_chars(value, end, seconds, std::chars_format::fixed);
  // The stop test refuses trailing text: "5s" stops at the s, and "1e3" at the e because the
  // format is fixed. "inf" and "nan" do parse, so they need the finite test.
  if (error != std::errc() || stop != end || !std::isfinite(seconds)) return std::nullopt;
  if (seconds < 0 || seconds > kLongestLockWait) return std::nullopt;
  return seconds;
}

LockWait report_lock_wait(Platform& platform, std::string_view report, Location location) {
  const std::optional<std::string> value = platform.environment(kLockWaitVariable);
  const std::optional<double> seconds = lock_wait_seconds(value ? value->c_str() : nullptr);
  if (!seconds) fail(code::kOutOfDomain, location);
  std::string line = std::string(kProgramName) + ": " + std::string(report) +
                     " is locked by another process; waiting up to " + seconds_text(*seconds) +
                     " seconds for it";
  // The closure owns its line but only refers to the platform, which must outlive the LockWait.
  return {.seconds = *seconds, .on_wait = [&platform, line = std::move(line)] {
            platform.error_line(masked_controls(line, platform.utf8_locale()));
          }};
}

}  // namespace quorvane
