#include "report/line_reader.h"

#include <cstring>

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
    const char* from = buffer_.data() + begin_;
    const void* cr = std::memchr(from, '\r', end_ - begin_);
    std::size_t before = cr ? static_cast<const char*>(cr) - from : end_ - begin_;
    line.append(from, before);
    begin_ += before;
    if (!cr) continue;
    ++begin_;
    if (!line.empty() && line.back() == '\n') {  // a CR right after an LF is data
      line += '\r';
      continue;
    }
    while (more() && buffer_[begin_] == '\n') ++begin_;
    break;
  }
  return line;
}

}  // namespace quorvane
