// Shows its arguments through the standard output console, for the tests that look at the
// bytes a terminal or a pipe receives. "--clear" clears the screen, "--end" ends the line,
// "--resize=N" makes the terminal N columns wide (as a user resizing the window), every
// other argument is shown as one item.
#include <sys/ioctl.h>

#include <string>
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
    } else if (arg.starts_with("--resize=")) {
      winsize size{};
      if (::ioctl(1, TIOCGWINSZ, &size) != 0) return 3;
      size.ws_col = static_cast<unsigned short>(std::stoi(std::string(arg.substr(9))));
      if (::ioctl(1, TIOCSWINSZ, &size) != 0) return 3;
    } else {
      console->item(arg);
    }
  }
  console->flush();
  return 0;
}
