#include "scan/record_reader.h"

#include <cstring>

namespace quorvane {

std::string_view RecordReader::next(std::size_t n) {
  if (end_ - begin_ < n && !at_end_) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    std::size_t got = file_.read(buffer_.data() + end_, buffer_.size() - end_, Site::kReadRecord);
    at_end_ = end_ + got < buffer_.size();
    end_ += got;
  }
  std::size_t take = std::min(n, end_ - begin_);
  std::string_view piece(buffer_.data() + begin_, take);
  begin_ += take;
  return piece;
}

}  // namespace quorvane
