/*
 * Parses the lock wait strictly and words the failure reported when it runs out. The value must be
 * used up to its last character and lie within the limits.
 */
#include "platform/lock_wait.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace quorvane {

std::optional<double> lock_wait_seconds(const char* value) {
  if (value == nullptr) return kDefaultLockWait;
  const char* end = value + std::strlen(value);
  double seconds = 0;
  auto [stop, error] = std::from_chars(value, end, seconds, std::chars_format::fixed);
  // The fixed format stops "1e3" at the "e", so stop != end refuses it; "inf" and "nan" do parse,
  // hence the isfinite check.
  if (error != std::errc() || stop != end || !std::isfinite(seconds)) return std::nullopt;
  if (seconds < 0 || seconds > kLongestLockWait) return std::nullopt;
  return seconds;
}

std::string seconds_text(double seconds) {
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, seconds);
  // to_chars writes the shortest text that reads back as the same number, so 60.0 becomes "60".
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

Failure lock_wait_failure(double seconds, long holder, Location location) {
  std::string says = "locked by another process";
  if (holder > 0) says += " (process " + std::to_string(holder) + ")";
  says += "; waited " + seconds_text(seconds) + " s";
  return {code::kAccessDenied, location, says};
}

}  // namespace quorvane
