// Small node lists for the tests, the fuzzers' seeds and the benchmark: a list made of lines,
// with a first line whose day number and check value are worked out from the rest.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quorvane::testing {

/// The lines, each ending CR LF.
std::string crlf_lines(std::initializer_list<std::string_view> lines);

/// A nodelist (or pointlist) whose first line names `day` and the right check value of
/// `body` (the bytes after the first line), then `body`. `offset` is added to the check value
/// (0: right; any other: a wrong one). The first line names the list's `date` ("Friday,
/// January 1, 2027"); an empty `date`, none (nor a year).
std::string checked_list(std::string_view body, int day = 359, int offset = 0,
                         std::string_view date = "Friday, December 25, 2026");

}  // namespace quorvane::testing
