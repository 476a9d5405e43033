#include "text/utc_time.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(UtcTime, WritesTheMomentAsRfc3339InUtc) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00Z"},          {1798995600, "2027-01-03T17:00:00Z"},
      {951782400, "2000-02-29T00:00:00Z"},   // a leap day of a century's leap year
      {4107542399, "2100-02-28T23:59:59Z"},  // 2100 is no leap year
      {-1, "1969-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(rfc3339_utc(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace quorvane
