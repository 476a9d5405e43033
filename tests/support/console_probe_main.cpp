// Shows its arguments through the standard output console, for the tests that look at the
// bytes a terminal or a pipe receives. "--clear" clears the screen, "--end" ends the line,
// every other argument is shown as one item.
#include <string_view>

#include "platform/stdout_console.h"

int main(int argc, char** argv) {
  auto console = quorvane::make_stdout_console();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--clear") {
      console->clear();
    } else if (arg == "--end") {
      console->line_end();
    } else {
      console->item(arg);
    }
  }
  console->flush();
  return 0;
}
