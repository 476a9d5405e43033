// A task run on a thread of its own beside the caller, for work that overlaps the caller's:
// the texts' first pieces read ahead of the scan. Where the system lets a process choose, the
// thread is kept off the caller's processor: a new thread otherwise often starts on its
// creator's processor and stays there for milliseconds, the two taking turns.
#pragma once

#include <functional>
#include <thread>

namespace quorvane {

/// How many processors the process may run on besides the one it is on: 0 when it may run
/// on one only.
unsigned spare_processors();

/// Starts a task on a thread of its own, or gives a thread that is not joinable: start_beside,
/// or another way for the tests.
using ThreadStarter = std::thread (*)(std::function<void()>);

/// Starts `task` on a new thread; a thread that is not joinable (nothing started) when the
/// system gives none, or when the process may run on one processor only.
std::thread start_beside(std::function<void()> task);

}  // namespace quorvane
