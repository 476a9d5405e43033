// Threads for the tests: started wherever the test runs, on one processor too, where the
// system's own way gives none, with as many spare processors as the test says; or refused.
#pragma once

#include <functional>
#include <thread>

#include "platform/threads.h"

namespace quorvane::testing {

class PlainThreads : public Threads {
 public:
  /// `most` threads at most are started, the ones asked for after them refused.
  explicit PlainThreads(unsigned spare = 3, int most = -1) : spare_(spare), most_(most) {}
  std::thread start_thread(std::function<void()> task) override {
    if (most_ >= 0 && asked++ >= most_) return {};
    return std::thread(std::move(task));
  }
  unsigned spare_processors() const override { return spare_; }

  int asked = 0;  // counted only with a limit

 private:
  unsigned spare_;
  int most_;
};

/// Threads that the system refuses: none is started; counts how many were asked for.
class RefusedThreads : public Threads {
 public:
  std::thread start_thread(std::function<void()>) override {
    ++asked;
    return {};
  }
  unsigned spare_processors() const override { return 3; }

  int asked = 0;
};

}  // namespace quorvane::testing
