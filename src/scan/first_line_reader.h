// Reading the first line of a message text from the text file: only as much of the text as
// the first line needs, through a window that also serves the texts that lie close behind
// it, so that neighbouring short texts cost no further reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quorvane {

class FirstLineReader {
 public:
  /// A text shorter than a quarter of the window is read with a whole window, which then
  /// serves its neighbours; a longer text leaves no neighbour there to serve, so its first
  /// read asks only for a piece that holds a usual first line (256 bytes) and its first line
  /// goes on in whole windows only when it is longer.
  explicit FirstLineReader(File& file, std::size_t window_size = 16384)
      : file_(file), window_(window_size), piece_(std::min<std::size_t>(256, window_size)) {}

  /// Of the `length` bytes at byte `offset` (cut at the end of the file), the bytes before
  /// the first CR or LF; valid until the next call.
  std::string_view first_line(std::uint64_t offset, std::size_t length);
  /// As first_line, where `first_piece` holds what a read of piece_size() bytes at `offset`
  /// gave (fewer only at the end of the file); used in place of that read when the text is
  /// not in the window already.
  std::string_view first_line(std::uint64_t offset, std::size_t length,
                              std::string_view first_piece);

  /// The bytes that the first read of a text asks for when it does not share windows.
  std::size_t piece_size() const { return piece_; }

  /// Whether a text of `length` bytes is read with a whole window, which its neighbours then
  /// share, rather than with a read of its own.
  bool shares_windows(std::size_t length) const { return length * 4 < window_.size(); }

 private:
  // Whether the window holds the byte at `offset`.
  bool holds(std::uint64_t offset) const {
    return offset >= window_offset_ && offset - window_offset_ < window_length_;
  }
  // Reads up to `n` bytes from `offset` into the window; false when the file holds nothing
  // there.
  bool fill(std::uint64_t offset, std::size_t n);

  File& file_;
  std::vector<char> window_;
  std::size_t piece_;
  std::uint64_t window_offset_ = 0;
  std::size_t window_length_ = 0;
  std::string line_;
};

}  // namespace quorvane
