/*
 * Splits a count of seconds into a calendar day and the time within that day, then prints both as
 * zero-padded fields.
 */
#include "text/utc_time.h"

#include <chrono>
#include <cstdio>

namespace quorvane {

std::string rfc3339_utc(std::int64_t seconds) {
  using namespace std::chrono;
  const sys_seconds moment{std::chrono::seconds{seconds}};
  // Rounds down, not toward zero, so the time left over is never negative: -1 gives day -1 and
  // 86399 s, 1969-12-31 at 23:59:59.
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss<std::chrono::seconds> time{moment - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace quorvane
