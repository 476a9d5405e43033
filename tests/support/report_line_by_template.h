// The report line laid out from the two line templates by the template renderer, item by
// item: the oracle that the tool's directly laid-out line (report/report_line.h) is checked
// against, in the tests and a fuzzer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::testing {

/// The two line templates: Fido lines, and lines of the numbered networks.
inline constexpr std::string_view kFidoTemplate = "\\        \\ Node \\          \\ #### Posts";
inline constexpr std::string_view kNodeTemplate = "\\        \\ Node #####        #### Posts";

/// The line of the system `key` with `posts` posts: a key that holds ":" is a FidoNet
/// address; any other is read back as a number, 0 to 9999 a VirtualNET node, above 9999 a
/// WWIVnet node plus 10000, below 0 a WWIVlink node negated.
std::string report_line_by_template(std::string_view key, std::int16_t posts);

}  // namespace quorvane::testing
