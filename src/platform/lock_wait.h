// The wait for a lock that another process holds, the same on every system: the system only
// tries the lock (TryLock); the wait, its bound and the stop key are this loop's. After the
// bound the run gives up (75 at the report's creation) rather than hang behind a lock that
// anyone who may read the report can take and keep.
#pragma once

#include <functional>
#include <string>

#include "core/failure.h"
#include "platform/platform.h"

namespace quorvane {

/// A lock that another process may hold, as the system takes it: one try at a time.
class TryLock {
 public:
  virtual ~TryLock() = default;
  /// Tries once to take the lock: true when it is taken, false while another process holds
  /// it. Any other error of the system is its failure at `location`.
  virtual bool try_take(Location location) = 0;
  /// The process that holds the lock, where the system tells (/proc/locks on Linux); 0 when
  /// it does not.
  virtual long holder() { return 0; }
};

/// Takes `lock`. While another process holds it: calls `wait.on_wait` once (unless the wait
/// is over at once, as a wait of 0 seconds is), tries again every 50 ms, and after
/// `wait.seconds` throws lock_wait_failure naming the holder; `stop_requested` true ends the
/// wait with Stopped.
void wait_for_lock(TryLock& lock, const LockWait& wait, const std::function<bool()>& stop_requested,
                   Location location);

/// `seconds` as the diagnostics write it: "60", "0.5".
std::string seconds_text(double seconds);

/// The failure of a run that gave up waiting `seconds` for the lock at `location`, naming the
/// process that holds it when `holder` (its process id) is known, 0 when it is not.
Failure lock_wait_failure(double seconds, long holder, Location location);

}  // namespace quorvane
