// Reading the sorted work file back line by line. A line ends at a CR, unless that CR
// directly follows an LF of the same line; the LFs right after the ending CR are skipped.
// Every other byte, byte 26 included, is data; only the end of the file ends it.
#pragma once

#include <string>

#include "scan/buffered_reader.h"

namespace quorvane {

class LineReader {
 public:
  explicit LineReader(File& file, std::size_t buffer_size = 1 << 16)
      : bytes_(file, Location::kReadSorted, buffer_size) {}

  /// True when no byte is left to read.
  bool at_end() { return bytes_.peek().empty(); }

  /// Appends the next line to `out`, without its CR and the LFs skipped after it. A last
  /// line without a CR is appended whole.
  void append_next(std::string& out);
  /// The next line, as append_next() gives it.
  std::string next() {
    std::string line;
    append_next(line);
    return line;
  }

 private:
  BufferedReader bytes_;
};

}  // namespace quorvane
