#include "scan/first_line_reader.h"

#include <cstring>

namespace quorvane {
namespace {

// The first CR or LF of the `n` bytes at `start`, or nullptr.
const char* find_line_end(const char* start, std::size_t n) {
  const void* cr = std::memchr(start, '\r', n);
  std::size_t before = cr ? static_cast<const char*>(cr) - start : n;
  const void* lf = std::memchr(start, '\n', before);
  return static_cast<const char*>(lf ? lf : cr);
}

}  // namespace

bool FirstLineReader::fill(std::uint64_t offset, std::size_t n) {
  window_offset_ = offset;
  window_length_ = file_.read_at(offset, window_.data(), n, Site::kReadText);
  return window_length_ > 0;
}

std::string_view FirstLineReader::first_line(std::uint64_t offset, std::size_t length) {
  line_.clear();
  std::size_t ask = length * 4 < window_.size() ? window_.size() : piece_;
  while (length > 0) {
    bool inside = offset >= window_offset_ && offset < window_offset_ + window_length_;
    if (!inside && !fill(offset, ask)) break;
    ask = window_.size();
    const char* start = window_.data() + (offset - window_offset_);
    std::size_t available = std::min(length, window_length_ - (offset - window_offset_));
    const char* end = find_line_end(start, available);
    std::size_t take = end ? end - start : available;
    if (line_.empty() && (end || take == length)) return {start, take};  // the usual case
    line_.append(start, take);
    if (end) break;
    offset += take;
    length -= take;
  }
  return line_;
}

}  // namespace quorvane
