// The check value of a FidoNet list: its first line, a comment, ends with the list's day
// number and the CRC-16 (crc16.h) of every byte from the first byte of the second line to
// the end, a final EOF byte (0x1A) excluded.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvane {

struct ListHeader {
  int day_number = 0;
  std::uint16_t check_value = 0;
};

/// The day number and check value at the end of a first line such as `;A FidoNet Nodelist
/// for Friday, July 3, 1987 -- Day number 184 : 15943` (blanks around the colon and at the
/// end allowed); nullopt for a line that does not end so.
std::optional<ListHeader> read_list_header(std::string_view first_line);

/// The CRC of a list fed piece by piece: the first line and its line end are passed over,
/// and a 0x1A that turns out to be the list's last byte is left out.
class RunningCheck {
 public:
  void feed(std::string_view bytes);
  /// The CRC of the bytes fed so far, as it stands at the end of the list.
  std::uint16_t value() const { return crc_; }

 private:
  bool past_first_line_ = false;
  bool eof_held_ = false;  // the last byte fed was 0x1A, not yet counted
  std::uint16_t crc_ = 0;
};

}  // namespace quorvane
