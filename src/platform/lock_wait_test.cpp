#include "platform/lock_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "support/failure_of.h"

namespace quorvane {
namespace {

TEST(LockWaitFailure, NamesTheHolderWhenItIsKnown) {
  Failure known = lock_wait_failure(60, 1234, Location::kCreateReport);
  EXPECT_EQ(known.code, code::kAccessDenied);
  EXPECT_EQ(known.location, Location::kCreateReport);
  EXPECT_EQ(known.says, "locked by another process (process 1234); waited 60 s");
  EXPECT_EQ(lock_wait_failure(0.5, 0, Location::kCreateReport).says,
            "locked by another process; waited 0.5 s");
}

// A lock that another process holds for the first `held` tries, and that names `holder`.
class ScriptedLock : public TryLock {
 public:
  ScriptedLock(int held, long holder) : held_(held), holder_(holder) {}
  bool try_take(Location) override { return ++tries_ > held_; }
  long holder() override { return holder_; }
  int tries() const { return tries_; }

 private:
  int held_;
  long holder_;
  int tries_ = 0;
};

// The wait says once that it waits, and only when it does; gives up after its bound naming
// the holder the system tells; ends at the stop key; and passes on a failure of the system.
TEST(WaitForLock, WaitsForTheHolderUpToItsBoundAndSaysSoOnce) {
  struct Case {
    const char* what;
    int held;                            // tries refused before the lock is taken
    double seconds;                      // the bound
    bool stop;                           // the stop key pressed
    int said;                            // how many times on_wait is called
    std::optional<std::string> gave_up;  // the failure's words, when the wait gives up
  };
  const Case cases[] = {
      {"free at once", 0, 60, false, 0, std::nullopt},
      {"free after three tries", 3, 60, false, 1, std::nullopt},
      {"held, no wait", 1000000, 0, false, 0, "locked by another process (process 77); waited 0 s"},
      {"held past the bound", 1000000, 0.2, false, 1,
       "locked by another process (process 77); waited 0.2 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedLock lock(c.held, 77);
    int said = 0;
    const auto start = std::chrono::steady_clock::now();
    std::optional<Failure> failure = testing::failure_of([&] {
      wait_for_lock(
          lock, {.seconds = c.seconds, .on_wait = [&] { ++said; }}, [] { return false; },
          Location::kCreateReport);
    });
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(failure.has_value(), c.gave_up.has_value());
    if (failure && c.gave_up) {
      EXPECT_EQ(failure->code, code::kAccessDenied);
      EXPECT_EQ(failure->location, Location::kCreateReport);
      EXPECT_EQ(failure->says, *c.gave_up);
      EXPECT_GE(waited, c.seconds);
    }
    if (!failure) {
      EXPECT_EQ(lock.tries(), c.held + 1);
    }
  }
}

TEST(WaitForLock, TheStopKeyEndsTheWaitAndAFailureOfTheSystemPassesOn) {
  ScriptedLock held(1000000, 0);
  int said = 0;
  EXPECT_THROW(wait_for_lock(
                   held, {.seconds = 60, .on_wait = [&] { ++said; }},
                   [&] { return held.tries() >= 3; }, Location::kCreateReport),
               Stopped);
  EXPECT_EQ(held.tries(), 3);
  EXPECT_EQ(said, 1);  // said at the first refusal, before the stop key was pressed

  class FailingLock : public TryLock {
   public:
    bool try_take(Location location) override { fail(code::kMediaError, location); }
  } failing;
  std::optional<Failure> failure = testing::failure_of([&] {
    wait_for_lock(
        failing, {.seconds = 60, .on_wait = {}}, [] { return false; }, Location::kCreateReport);
  });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, code::kMediaError);
  EXPECT_EQ(failure->location, Location::kCreateReport);

  ScriptedLock quiet(2, 0);  // no on_wait: the wait goes on without a word
  wait_for_lock(
      quiet, {.seconds = 60, .on_wait = {}}, [] { return false; }, Location::kCreateReport);
  EXPECT_EQ(quiet.tries(), 3);
}

}  // namespace
}  // namespace quorvane
