// How long a run waits for the report file's lock that another process holds: 60 seconds, or
// what the environment variable QUORVANE_LOCK_WAIT says; and the line on standard error that
// says the run waits. After that the run gives up (75 at the report's creation) rather than
// hang behind a lock that anyone who may read the report can take and keep.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/locations.h"
#include "platform/platform.h"

namespace quorvane {

inline constexpr const char* kLockWaitVariable = "QUORVANE_LOCK_WAIT";
inline constexpr double kDefaultLockWait = 60;
inline constexpr double kLongestLockWait = 86400;

/// The wait in seconds that `value` (the variable's value, nullptr when it is unset) gives: a
/// decimal number from 0 (do not wait) to 86400; nullopt for anything else.
std::optional<double> lock_wait_seconds(const char* value);

/// The wait for the lock of the report file `report` that the environment gives, failure 5 at
/// `location` when QUORVANE_LOCK_WAIT is no such number; as the wait starts, the run says once
/// on standard error that `report` is locked and how long it waits.
LockWait report_lock_wait(Platform& platform, std::string_view report, Location location);

}  // namespace quorvane
