// The command line: the options a Unix user expects (--help, --version, "--") and the one
// area, before the run itself.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quorvane {

/// What the words after the program name ask for.
struct Command {
  enum class Action { kRun, kHelp, kVersion, kUnknownOption, kSeveralAreas };
  Action action = Action::kRun;
  std::string argument{};            // kRun: the area's header file, less the blanks at its start
  std::string option{};              // kUnknownOption: the first one met
  std::vector<std::string> areas{};  // kSeveralAreas: every one given
};

/// Reads the words: "-h"/"--help" and "-V"/"--version" wherever they stand before "--",
/// which ends the options; any other word beginning with "-" before it is an unknown option.
/// The first option met decides. Without options the one word left is the argument (none
/// gives the empty argument); two or more are several areas.
Command parse_command_line(std::span<const char* const> words);

/// The version line, "quorvane 3.0.0".
std::string version_line();

/// Does what the words ask and gives the exit status: the help text or the version (0), a
/// diagnostic and the usage message (2), or the run (run.h). Nothing is created unless the
/// run is started.
int run_command_line(Platform& platform, std::span<const char* const> words);

}  // namespace quorvane
