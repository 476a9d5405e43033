// One report line per system: its network, its node number or FidoNet address, and its
// number of posts, laid out by the line templates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

/// The report line of the system `key` with `posts` posts, without its line end. A key that
/// holds ":" is a FidoNet address; any other key is read back as a number: 0 to 9999 is a
/// VirtualNET node, above 9999 a WWIVnet node plus 10000, below 0 a WWIVlink node negated.
std::string report_line(std::string_view key, std::int16_t posts);

}  // namespace quorvane
