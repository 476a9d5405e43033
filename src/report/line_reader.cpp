/*
 * Joins the peeked pieces of a line in `out`, so a CR is judged by the byte before it even when a
 * refill parts them.
 */
#include "report/line_reader.h"

#include "text/byte_search.h"

namespace quorvane {

void LineReader::append_next(std::string& out) {
  const std::size_t start = out.size();
  for (std::string_view bytes = bytes_.peek(); !bytes.empty(); bytes = bytes_.peek()) {
    std::size_t cr = find_byte(bytes, '\r');
    out.append(bytes.substr(0, cr));
    if (cr == bytes.size()) {
      bytes_.skip(bytes.size());
      continue;
    }
    bytes_.skip(cr + 1);
    // Bytes before `start` are the caller's: an LF there makes no CR data.
    if (out.size() > start && out.back() == '\n') {  // a CR right after an LF is data
      out += '\r';
      continue;
    }
    for (bytes = bytes_.peek(); !bytes.empty() && bytes[0] == '\n'; bytes = bytes_.peek()) {
      bytes_.skip(1);
    }
    break;
  }
}

}  // namespace quorvane
