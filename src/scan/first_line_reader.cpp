/*
 * Finds a text's first line through one window of file bytes, returning a view into the window
 * where it can and joining pieces in line_ where the line crosses windows.
 */
#include "scan/first_line_reader.h"

#include "text/line_end.h"

namespace quorvane {

bool FirstLineReader::fill(std::uint64_t offset, std::size_t n) {
  window_offset_ = offset;
  window_length_ = file_.read_at(offset, window_.data(), n, Location::kReadText);
  return window_length_ > 0;
}

std::string_view FirstLineReader::first_line(std::uint64_t offset, std::size_t length,
                                             std::string_view first_piece) {
  // The piece is placed in the window as if fill() had read it, so the call below finds it there.
  if (!holds(offset) && length > 0) {
    window_offset_ = offset;
    window_length_ = first_piece.copy(window_.data(), window_.size());
    if (window_length_ == 0) return {};  // the file holds nothing there
  }
  return first_line(offset, length);
}

std::string_view FirstLineReader::first_line(std::uint64_t offset, std::size_t length) {
  line_.clear();
  // With a 16,384-byte window, a 4,095-byte text asks for a whole window, a 4,096-byte one for 256
  // bytes first.
  std::size_t ask = shares_windows(length) ? window_.size() : piece_;
  while (length > 0) {
    if (!holds(offset) && !fill(offset, ask)) break;
    ask = window_.size();
    const char* start = window_.data() + (offset - window_offset_);
    std::size_t available = std::min(length, window_length_ - (offset - window_offset_));
    std::size_t take = line_end({start, available});
    // A take short of what is available means that a CR or LF was found.
    bool ended = take < available;
    if (line_.empty() && (ended || take == length)) return {start, take};  // the usual case
    line_.append(start, take);
    if (ended) break;
    offset += take;
    length -= take;
  }
  return line_;
}

}  // namespace quorvane
