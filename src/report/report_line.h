// One report line per system: its network, its node number or FidoNet address, and its
// number of posts, laid out as the line templates lay it out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

/// Appends the report line of the system `key` with `posts` posts, without its line end. A
/// key that holds ":" is a FidoNet address, shown whole; any other key shows the network and
/// the node that numbered_key() reads from it (report/system_key.h). Laid out directly, byte
/// for byte as the line templates lay it out (the tests' oracle,
/// tests/support/report_line_by_template.h).
void append_report_line(std::string& out, std::string_view key, std::int16_t posts);

/// The report line of a system with any number of posts: for up to 32,767 posts exactly as
/// append_report_line() lays it out; beyond, the same layout with the count in the digit
/// field's overflow form ("%", its digits, a blank) however many digits it has.
void append_wide_report_line(std::string& out, std::string_view key, std::uint64_t posts);

/// The node field of a report line for `node` (finite), without the field's padding: the
/// digits of a whole number of up to five digits, else the digit field rule's form trimmed
/// ("3" for 2.5, "%113456" for 113456).
std::string node_field(double node);

/// The report line as append_report_line() gives it, in a string of its own.
std::string report_line(std::string_view key, std::int16_t posts);

}  // namespace quorvane
