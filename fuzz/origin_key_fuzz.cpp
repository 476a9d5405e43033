// Fuzzes the path from a header record to its origin key and report line: the gateway test,
// the network key and how the report reads it back, the text length a gateway post asks
// for, its text's first line through the windowed reader, and the key cut from that line.
// Input: one header record (the first 181 bytes, fewer for a short final record), then the
// bytes of the text file. Every record is taken both as a network post and as a gateway post.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "property.h"
#include "report/report_line.h"
#include "scan/first_line_reader.h"
#include "scan/origin.h"
#include "support/memory_file.h"
#include "text/number_read.h"

namespace quorvane::fuzz {
namespace {

std::string folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

bool is_view_into(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

/// A report line of one post: the network name and " Node " in front, the count at the end.
void check_report_line(std::string_view key) {
  const std::string line = report_line(key, 1);
  FUZZ_CHECK(line.size() >= 39 && line.ends_with("   1 Posts"));
  const std::string_view head = std::string_view(line).substr(0, 16);
  if (key.find(':') != std::string_view::npos) {
    std::string shown(key);  // whole, however long
    if (shown.size() < 12) shown.resize(12, ' ');
    FUZZ_CHECK(line == "Fido       Node " + shown + "    1 Posts");
  } else {
    FUZZ_CHECK(head == "VirtualNET Node " || head == "WWIVnet    Node " ||
               head == "WWIVlink   Node ");
  }
}

/// The record as a network post: bytes 41 and 42 (from 1) hold its signed network code.
void check_network_key(std::string_view record) {
  std::string key;
  try {
    key = network_key(record);
  } catch (const Failure& failure) {
    FUZZ_CHECK(failure.code == code::kOutOfDomain && record.size() < 42);
    return;
  }
  FUZZ_CHECK(record.size() >= 42);
  const int network = static_cast<std::int16_t>(static_cast<unsigned char>(record[40]) |
                                                static_cast<unsigned char>(record[41]) << 8);
  // The report reads the key back as the very code, and shows the node it stands for.
  FUZZ_CHECK(read_number(key) == network);
  const std::string line = report_line(key, 1);
  const char* net = network < 0 ? "WWIVlink  " : network > 9999 ? "WWIVnet   " : "VirtualNET";
  const int node = network < 0 ? -network : network > 9999 ? network - 10000 : network;
  std::string number = std::to_string(node);
  FUZZ_CHECK(line == std::string(net) + " Node " + std::string(5 - number.size(), ' ') + number +
                         "           1 Posts");
}

/// The first line of the `length` bytes at `offset` of `text`, as the scan must see it.
std::string_view expected_first_line(std::string_view text, std::uint64_t offset,
                                     std::size_t length) {
  std::string_view piece = offset < text.size() ? text.substr(offset, length) : std::string_view();
  return piece.substr(0, piece.find_first_of("\r\n"));
}

/// What follows the first "@" of the line (the whole line without one), up to " Fido".
std::string_view expected_key(std::string_view line) {
  std::size_t at = line.find('@');
  std::string_view after = at == std::string_view::npos ? line : line.substr(at + 1);
  return after.substr(0, folded(after).find(" FIDO"));
}

/// A window of 1 to 128 bytes, or of 129 to 1,145 bytes in steps of 8, so that both the
/// window's edges and the short first read of a long text fall inside the fuzzed text.
std::size_t window_size(unsigned char choice) {
  return choice < 128 ? 1 + choice : 129 + (choice - 128) * 8u;
}

/// The record as a gateway post: position (offsets 173 to 176) and length (177 to 180) of its
/// text, the first line read through a window sized by byte 1, and the key of that line.
void check_gateway_key(std::string_view record, std::string_view text) {
  std::int32_t position = 0, length = 0;
  try {
    position = HeaderRecord(record).text_position();
    length = HeaderRecord(record).text_length();
  } catch (const Failure& failure) {
    FUZZ_CHECK(failure.code == code::kOutOfDomain && record.size() < kRecordSize);
    return;
  }
  if (length < INT16_MIN || length > INT16_MAX) return;  // failure 6 in the scan
  const std::size_t asked = asked_length(static_cast<std::int16_t>(length));
  FUZZ_CHECK(asked < 32768 && (length < 0 || asked == static_cast<std::size_t>(length)));
  if (position < 1 || asked == 0) {
    FUZZ_CHECK(gateway_key({}).empty());
    return;
  }
  testing::MemoryFile file{std::string(text)};
  FirstLineReader reader(file, window_size(static_cast<unsigned char>(record[0])));
  const std::uint64_t offset = static_cast<std::uint64_t>(position) - 1;
  // The neighbour first, so that the post's own read may be served by the same window.
  FUZZ_CHECK(reader.first_line(offset + 1, asked) == expected_first_line(text, offset + 1, asked));
  const std::string_view line = reader.first_line(offset, asked);
  FUZZ_CHECK(line == expected_first_line(text, offset, asked));
  const std::string_view key = gateway_key(line);
  FUZZ_CHECK(is_view_into(key, line) && key == expected_key(line));
  FUZZ_CHECK(key.find_first_of("\r\n") == std::string_view::npos);
  check_report_line(key);
}

}  // namespace
}  // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane;
  const std::string_view input = fuzz::bytes(data, size);
  const std::string_view record = input.substr(0, kRecordSize);
  const std::string_view text = input.substr(record.size());
  const bool gateway = is_gateway_post(record);
  FUZZ_CHECK(gateway ==
             (record.size() >= 20 && fuzz::folded(record.substr(8, 12)) == "FIDO GATEWAY"));
  fuzz::check_network_key(record);
  if (!record.empty()) fuzz::check_gateway_key(record, text);
  return 0;
}
