/*
 * Both functions work through the text from its start with find.
 */
#include "support/lines.h"

#include <algorithm>

namespace quorvane::testing {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    // At the last line find gives npos, which min turns into the size: "a\nb" gives "a" and "b",
    // "a\n" just "a".
    std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string on_console(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

}  // namespace quorvane::testing
