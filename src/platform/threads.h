// Threads, as the platform gives them: every thread of the program is started through this
// interface (the platform implements it), so that a test can give threads wherever it runs,
// or refuse them. Where the system lets a process choose, a system thread is kept off its
// starter's processor: a new thread otherwise often starts on its creator's processor and
// stays there for milliseconds, the two taking turns.
#pragma once

#include <functional>
#include <thread>

namespace quorvane {

class Threads {
 public:
  virtual ~Threads() = default;
  /// Starts `task` on a thread of its own; a thread that is not joinable (nothing started)
  /// when none can be had.
  virtual std::thread start_thread(std::function<void()> task) = 0;
  /// How many processors the process may run on besides the one it is on: 0 when it may run
  /// on one only.
  virtual unsigned spare_processors() const = 0;
};

/// The system's threads. None are started when the process may run on one processor only:
/// the two would only take turns.
Threads& system_threads();

}  // namespace quorvane
