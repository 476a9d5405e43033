/*
 * Lays the banner out as lines without ends; the file's text is those same lines, each closed by
 * CR LF.
 */
#include "report/banner_text.h"

#include "text/repeat.h"

namespace quorvane {

std::array<std::string, 7> banner_lines(std::string_view title, std::string_view date) {
  // One "=" per title byte: "Title" gets "=====", an empty title none.
  return {std::string(title),     repeated(title.size(), "="),
          std::string(),          std::string(kCredit) + std::string(date),
          std::string(kContact1), std::string(kContact2),
          std::string()};
}

std::string banner_file_text(std::string_view title, std::string_view date) {
  std::string text;
  for (const std::string& line : banner_lines(title, date)) text.append(line).append("\r\n");
  return text;
}

}  // namespace quorvane
