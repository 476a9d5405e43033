// How long a run waits for the report file's lock that another process holds: 60 seconds, or
// what the environment variable QUORVANE_LOCK_WAIT says. After that the run gives up (75 at
// the report's creation) rather than hang behind a lock that anyone who may read the report
// can take and keep.
#pragma once

#include <optional>
#include <string>

#include "core/failure.h"

namespace quorvane {

inline constexpr const char* kLockWaitVariable = "QUORVANE_LOCK_WAIT";
inline constexpr double kDefaultLockWait = 60;
inline constexpr double kLongestLockWait = 86400;

/// The wait in seconds that `value` (the variable's value, nullptr when it is unset) gives: a
/// decimal number from 0 (do not wait) to 86400; nullopt for anything else.
std::optional<double> lock_wait_seconds(const char* value);

/// `seconds` as the diagnostics write it: "60", "0.5".
std::string seconds_text(double seconds);

/// The failure of a run that gave up waiting `seconds` for the lock at `location`, naming the
/// process that holds it when `holder` (its process id) is known, 0 when it is not.
Failure lock_wait_failure(double seconds, long holder, Location location);

}  // namespace quorvane
