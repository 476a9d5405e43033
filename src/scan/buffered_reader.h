// Reading a file from its start through a buffer, in large pieces, never positioning it: the
// scan reads the header file's records this way (post_scan.cpp), and the report the sorted
// work file's lines (report/line_reader.h), in the layer above.
#pragma once

#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quorvane {

class BufferedReader {
 public:
  /// Reads `file`; a read that fails is a failure at `location`.
  BufferedReader(File& file, Location location, std::size_t buffer_size = 1 << 16)
      : file_(file), location_(location), buffer_(buffer_size) {}

  /// The next `n` bytes, fewer when the file ends sooner, in one piece; valid until the next
  /// call. `n` must not exceed the buffer size.
  std::string_view next(std::size_t n);

  /// The bytes after the last one taken that the buffer holds, read afresh when it holds
  /// none: empty only at the end of the file. Valid until the next call.
  std::string_view peek();

  /// The bytes after the last one taken that the buffer holds already, read nothing for
  /// (empty when it holds none); valid until the next call of next() or peek().
  std::string_view at_hand() const { return {buffer_.data() + begin_, end_ - begin_}; }

  /// Takes the first `n` of the bytes that peek() gave.
  void skip(std::size_t n) { begin_ += n; }

 private:
  // Moves what is left to the front and reads behind it, once the file has not ended.
  void refill();

  File& file_;
  Location location_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;  // a read gave fewer bytes than asked: the file has ended
};

}  // namespace quorvane
