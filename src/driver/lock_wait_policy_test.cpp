#include "driver/lock_wait_policy.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/system_platform.h"
#include "support/failure_of.h"
#include "support/fault_platform.h"

namespace quorvane {
namespace {

TEST(LockWaitSeconds, TakesADecimalNumberOfSecondsUpToADay) {
  EXPECT_EQ(lock_wait_seconds(nullptr), 60.0);
  EXPECT_EQ(lock_wait_seconds("0"), 0.0);
  EXPECT_EQ(lock_wait_seconds("2.5"), 2.5);
  EXPECT_EQ(lock_wait_seconds("86400"), 86400.0);
  for (const char* wrong : {"", " 5", "5 ", "5s", "-1", "86401", "1e3", "inf", "nan", "0x10"}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(lock_wait_seconds(wrong), std::nullopt);
  }
}

// The system platform with an environment of the test's making.
class EnvironmentPlatform : public testing::FaultPlatform {
 public:
  EnvironmentPlatform(Platform& target, std::map<std::string, std::string, std::less<>> variables)
      : FaultPlatform(target), variables_(std::move(variables)) {}
  std::optional<std::string> environment(std::string_view name) const override {
    auto found = variables_.find(name);
    return found == variables_.end() ? std::nullopt : std::optional<std::string>(found->second);
  }

 private:
  std::map<std::string, std::string, std::less<>> variables_;
};

// The wait is read from the platform's environment, and the line said as it starts names the
// report and the wait, its control bytes masked as every diagnostic's; a value that is no
// number of seconds is failure 5 at the location given, before anything waits.
TEST(ReportLockWait, TakesTheWaitFromTheEnvironmentAndSaysOnceThatItWaits) {
  std::unique_ptr<Platform> system = make_system_platform();
  struct Case {
    std::map<std::string, std::string, std::less<>> variables;
    std::string report;
    double seconds;
    std::string said;
  };
  const Case cases[] = {
      {{},
       "quorvane.txt",
       60,
       "quorvane: quorvane.txt is locked by another process; waiting up to 60 seconds for it\n"},
      {{{"QUORVANE_LOCK_WAIT", "0.5"}},
       "quorvane.txt",
       0.5,
       "quorvane: quorvane.txt is locked by another process; waiting up to 0.5 seconds for it\n"},
      {{{"QUORVANE_LOCK_WAIT", "0"}},
       "a\x1b[2Jb.txt",
       0,
       "quorvane: a?[2Jb.txt is locked by another process; waiting up to 0 seconds for it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    EnvironmentPlatform platform(*system, c.variables);
    LockWait wait = report_lock_wait(platform, c.report, Location::kCreateReport);
    EXPECT_EQ(wait.seconds, c.seconds);
    EXPECT_EQ(platform.errors(), "");
    ASSERT_TRUE(wait.on_wait);
    wait.on_wait();
    EXPECT_EQ(platform.errors(), c.said);
  }
  for (const char* wrong : {"", "1m", "-1", "86401"}) {
    SCOPED_TRACE(wrong);
    EnvironmentPlatform platform(*system, {{"QUORVANE_LOCK_WAIT", wrong}});
    std::optional<Failure> failure = testing::failure_of(
        [&] { (void)report_lock_wait(platform, "quorvane.txt", Location::kCreateReport); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, code::kOutOfDomain);
    EXPECT_EQ(failure->location, Location::kCreateReport);
    EXPECT_EQ(platform.errors(), "");
  }
}

}  // namespace
}  // namespace quorvane
