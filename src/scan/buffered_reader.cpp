/*
 * Serves a file as string views into one buffer, refilling it when the bytes left in it are too
 * few.
 */
#include "scan/buffered_reader.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

void BufferedReader::refill() {
  if (at_end_) return;
  // The bytes left may overlap their new place, hence memmove: with a 256-byte buffer and 181-byte
  // records, 75 bytes move and 181 are asked for.
  std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  std::size_t got = file_.read(buffer_.data() + end_, buffer_.size() - end_, location_);
  at_end_ = end_ + got < buffer_.size();
  end_ += got;
}

std::string_view BufferedReader::next(std::size_t n) {
  if (end_ - begin_ < n) refill();
  std::size_t take = std::min(n, end_ - begin_);
  std::string_view piece(buffer_.data() + begin_, take);
  begin_ += take;
  return piece;
}

std::string_view BufferedReader::peek() {
  if (begin_ == end_) refill();
  return {buffer_.data() + begin_, end_ - begin_};
}

}  // namespace quorvane
