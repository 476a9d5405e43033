// Reading the first line of a message text from the text file: only as much of the text as
// the first line needs, through a small window that also serves the texts that lie close
// behind it, so that neighbouring texts cost no further reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quorvane {

class FirstLineReader {
 public:
  explicit FirstLineReader(File& file, std::size_t window_size = 4096)
      : file_(file), window_(window_size) {}

  /// Of the `length` bytes at byte `offset` (cut at the end of the file), the bytes before
  /// the first CR; valid until the next call.
  std::string_view first_line(std::uint64_t offset, std::size_t length);

 private:
  // Makes the window start at `offset`; false when the file holds nothing there.
  bool fill(std::uint64_t offset);

  File& file_;
  std::vector<char> window_;
  std::uint64_t window_offset_ = 0;
  std::size_t window_length_ = 0;
  std::string line_;
};

}  // namespace quorvane
