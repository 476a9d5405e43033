// A moment as RFC 3339 text in UTC, to the second: "2027-01-03T17:00:00Z".
#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

/// `seconds` since 1970-01-01T00:00:00Z as "YYYY-MM-DDTHH:MM:SSZ" (years 0 to 9999).
std::string rfc3339_utc(std::int64_t seconds);

}  // namespace quorvane
