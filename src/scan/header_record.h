// A header record of the header file, NAME.DAT: the 181 bytes of one post's header and the
// four fields of it that are read. Offsets into the record count from 0, here and only here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/little_endian.h"

namespace quorvane {

inline constexpr std::size_t kRecordSize = 181;

/// A view of one record's bytes, which must outlive it. The last record of a header file may
/// be shorter than 181 bytes: a number field that it does not hold whole is failure 5 (at
/// location 250 for the network code, 251 for the text's position and length).
class HeaderRecord {
 public:
  explicit HeaderRecord(std::string_view bytes) : bytes_(bytes) {}

  /// The sender field, offsets 8 to 23; what of it the record holds.
  std::string_view sender() const {
    return bytes_.size() <= kSenderOffset ? std::string_view() : bytes_.substr(kSenderOffset, 16);
  }
  /// The network code, offsets 40 and 41: the node of a network post.
  std::int16_t network_code() const { return read_le16(bytes_, 40); }
  /// Where the post's text starts in the text file, counted from 1 (offsets 173 to 176).
  std::int32_t text_position() const { return read_le32(bytes_, 173); }
  /// The length of the post's text (offsets 177 to 180).
  std::int32_t text_length() const { return read_le32(bytes_, 177); }

 private:
  static constexpr std::size_t kSenderOffset = 8;
  std::string_view bytes_;
};

}  // namespace quorvane
