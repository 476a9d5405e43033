// Reading the header file's records in order, through a buffer: the file is read strictly
// sequentially, in large pieces, and never positioned.
#pragma once

#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quorvane {

class RecordReader {
 public:
  explicit RecordReader(File& file, std::size_t buffer_size = 1 << 16)
      : file_(file), buffer_(buffer_size) {}

  /// The next `n` bytes of the file (fewer when the file ends sooner); valid until the next
  /// call. `n` must not exceed the buffer size.
  std::string_view next(std::size_t n);

 private:
  File& file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
};

}  // namespace quorvane
