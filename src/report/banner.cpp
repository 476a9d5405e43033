/*
 * Clears the console and writes the report's heading there, then writes the heading lines to a
 * file when the caller gives one.
 */
#include "report/banner.h"

#include <string>

#include "report/line_writers.h"
#include "text/repeat.h"

namespace quorvane {

void write_banner(Platform& platform, std::string_view title, std::string_view date, File* file) {
  // Sized by the title's bytes: a 12-byte title asks for 12 signs.
  const std::string rule = repeated(title.size(), "=");
  platform.console().clear();
  ConsoleLines console(platform);
  console.line(title);
  console.line(rule);
  console.line("");
  console.text(kCredit).text(date).end();
  console.line(kContact1);
  console.line(kContact2);
  console.line("");
  if (file == nullptr) return;
  for (const std::string& line : banner_lines(title, date)) {
    write_file_line(*file, line, Location::kWriteBanner);
  }
}

}  // namespace quorvane
