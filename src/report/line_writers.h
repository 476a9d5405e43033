// Writing lines: to a file, byte for byte with CR LF after each line; to the console, item
// by item, where the stop key takes effect.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quorvane {

/// Writes `bytes` then CR LF to `file`, unconverted, as one write: the line reaches the file
/// when it is written. A short write is failure 61.
void write_file_line(File& file, std::string_view bytes, Location location);

/// The console line writer. Once the stop key has been pressed, the next text or number item
/// is not shown: it throws Stopped instead. A line end alone never stops.
class ConsoleLines {
 public:
  explicit ConsoleLines(Platform& platform) : platform_(platform) {}
  ConsoleLines& text(std::string_view item);
  ConsoleLines& number(double value);
  void end() { platform_.console().line_end(); }
  /// Shows `item` as one item and ends the line.
  void line(std::string_view item) {
    text(item);
    end();
  }

 private:
  void check_stop();
  Platform& platform_;
};

}  // namespace quorvane
