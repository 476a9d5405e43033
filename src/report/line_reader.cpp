#include "report/line_reader.h"

namespace quorvane {

std::string LineReader::next() {
  std::string line;
  for (std::string_view bytes = bytes_.peek(); !bytes.empty(); bytes = bytes_.peek()) {
    std::size_t cr = bytes.find('\r');
    line.append(bytes.substr(0, cr));
    if (cr == std::string_view::npos) {
      bytes_.skip(bytes.size());
      continue;
    }
    bytes_.skip(cr + 1);
    if (!line.empty() && line.back() == '\n') {  // a CR right after an LF is data
      line += '\r';
      continue;
    }
    for (bytes = bytes_.peek(); !bytes.empty() && bytes[0] == '\n'; bytes = bytes_.peek()) {
      bytes_.skip(1);
    }
    break;
  }
  return line;
}

}  // namespace quorvane
