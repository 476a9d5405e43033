/*
 * Covers the default, both limits and malformed values of the wait, then the failure's wording
 * with and without a known holder.
 */
#include "platform/lock_wait.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(LockWaitSeconds, TakesADecimalNumberOfSecondsUpToADay) {
  EXPECT_EQ(lock_wait_seconds(nullptr), 60.0);
  EXPECT_EQ(lock_wait_seconds("0"), 0.0);
  EXPECT_EQ(lock_wait_seconds("2.5"), 2.5);
  EXPECT_EQ(lock_wait_seconds("86400"), 86400.0);
  // Spaces, units, exponents and hexadecimal leave unread characters or fail to parse; "-1" and
  // "86401" parse but fall just outside the range.
  for (const char* wrong : {"", " 5", "5 ", "5s", "-1", "86401", "1e3", "inf", "nan", "0x10"}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(lock_wait_seconds(wrong), std::nullopt);
  }
}

TEST(LockWaitFailure, NamesTheHolderWhenItIsKnown) {
  Failure known = lock_wait_failure(60, 1234, Location::kCreateReport);
  EXPECT_EQ(known.code, code::kAccessDenied);
  EXPECT_EQ(known.location, Location::kCreateReport);
  EXPECT_EQ(known.says, "locked by another process (process 1234); waited 60 s");
  EXPECT_EQ(lock_wait_failure(0.5, 0, Location::kCreateReport).says,
            "locked by another process; waited 0.5 s");
}

}  // namespace
}  // namespace quorvane
