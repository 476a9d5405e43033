// Lines of the texts that the tests compare: a text cut at its line ends, and file lines as
// the console shows them.
#pragma once

#include <string>
#include <vector>

namespace quorvane::testing {

/// The lines of `text`, each without its "\n"; a last line without one counts.
std::vector<std::string> lines_of(const std::string& text);

/// `text` with each CR LF read as "\n", as the console shows the lines of a file.
std::string on_console(std::string text);

}  // namespace quorvane::testing
