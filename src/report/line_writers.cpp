/*
 * Closes file lines with CR LF, and asks for a stop before each console item, so that a stopped
 * item is never shown.
 */
#include "report/line_writers.h"

#include "core/failure.h"
#include "text/number_text.h"

namespace quorvane {

void write_file_line(File& file, std::string_view bytes, Location location) {
  std::string line;
  line.reserve(bytes.size() + 2);
  line.append(bytes).append("\r\n");
  file.write(line, location);
}

void ConsoleLines::check_stop() {
  if (platform_.stop_requested()) {
    // Flushed before the throw, so that items already given to the console are out when the run
    // stops.
    platform_.console().flush();
    throw Stopped{};
  }
}

ConsoleLines& ConsoleLines::text(std::string_view item) {
  check_stop();
  platform_.console().item(item);
  return *this;
}

ConsoleLines& ConsoleLines::number(double value) {
  check_stop();
  platform_.console().item(console_number(value));
  return *this;
}

}  // namespace quorvane
