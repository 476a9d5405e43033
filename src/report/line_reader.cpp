#include "report/line_reader.h"

namespace quorvane {

bool LineReader::more() {
  if (begin_ < end_) return true;
  begin_ = 0;
  end_ = file_.read(buffer_.data(), buffer_.size(), Site::kReadSorted);
  return end_ > 0;
}

bool LineReader::at_end() {
  return !more();
}

std::string LineReader::next() {
  std::string line;
  while (more()) {
    char c = buffer_[begin_++];
    if (c == '\r' && (line.empty() || line.back() != '\n')) {
      while (more() && buffer_[begin_] == '\n') ++begin_;
      break;
    }
    line += c;
  }
  return line;
}

}  // namespace quorvane
