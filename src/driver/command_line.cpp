#include "driver/command_line.h"

#include "driver/argument.h"
#include "driver/diagnostic.h"
#include "driver/run.h"
#include "report/line_writers.h"

#ifndef QUORVANE_VERSION
#error "the build passes the project's version as QUORVANE_VERSION"
#endif

namespace quorvane {
namespace {

constexpr std::string_view kHelp[] = {
    "Usage: quorvane AREA.DAT",
    "Lists the systems of the message networks (VirtualNET, WWIVnet, WWIVlink, FidoNet",
    "through a gateway) that post to one message area, and how often, sorted.",
    "",
    "AREA.DAT is the area's header file; its text file AREA.bin stands beside it. Both",
    "are only read. In the current directory the run writes the report quorvane.txt",
    "(locked against a second run, then emptied; reached through a link only when the",
    "link is the user's own) and the work files quorvane.tmp and quorvane.tmo (never",
    "through a link), between which the sort found on PATH orders the list. A file or",
    "link that another user could have put in the run's way is refused (75).",
    "",
    "A report locked by another process is waited for 60 seconds, or as many as the",
    "environment variable QUORVANE_LOCK_WAIT gives (0 to 86400); then failure 75.",
    "",
    "  -h, --help     show this help and end",
    "  -V, --version  show the version and end",
    "  --             end the options: a name after it may begin with -",
    "",
    "Exit status: 0 the list is complete; 2 the usage message (no area named, a wrong",
    "option, more than one area); 5 to 76 a failure, its code (also a list that standard",
    "output refuses); 130 stopped by Ctrl+C (unless SIGINT was ignored at the start).",
    "Each failure is also told on standard error, with the file it concerns:",
    "  quorvane: AREA1.DAT: no such file (error 53 at 110)",
    "",
    "Failure codes and locations: man quorvane (from a build: man -l build/release/quorvane.1).",
};

bool is(std::string_view word, std::string_view short_name, std::string_view long_name) {
  return word == short_name || word == long_name;
}

void show_lines(Platform& platform, std::span<const std::string_view> lines) {
  ConsoleLines console(platform);
  for (std::string_view line : lines) line.empty() ? console.end() : console.line(line);
}

int refuse(Platform& platform, const std::string& problem) {
  show_usage(platform, std::string(kProgramName) + ": " + problem);
  return kUsageStatus;
}

}  // namespace

Command parse_command_line(std::span<const char* const> words) {
  Command command;
  std::vector<std::string> areas;
  bool options = true;
  for (std::string_view word : words) {
    if (options && word == "--") {
      options = false;
    } else if (options && !word.empty() && word.front() == '-') {
      if (is(word, "-h", "--help")) return {.action = Command::Action::kHelp};
      if (is(word, "-V", "--version")) return {.action = Command::Action::kVersion};
      return {.action = Command::Action::kUnknownOption, .option = std::string(word)};
    } else {
      areas.emplace_back(word);
    }
  }
  if (areas.size() > 1) return {.action = Command::Action::kSeveralAreas, .areas = areas};
  if (!areas.empty()) {
    const char* area = areas.front().c_str();
    command.argument = command_argument(std::span<const char* const>(&area, 1));
  }
  return command;
}

std::string version_line() {
  return std::string(kProgramName) + " " + QUORVANE_VERSION;
}

int run_command_line(Platform& platform, std::span<const char* const> words) {
  Command command = parse_command_line(words);
  int status = kCompleteStatus;
  try {
    switch (command.action) {
      case Command::Action::kHelp:
        show_lines(platform, kHelp);
        break;
      case Command::Action::kVersion:
        ConsoleLines(platform).line(version_line());
        break;
      case Command::Action::kUnknownOption:
        status = refuse(platform, "unknown option '" + command.option + "' (see quorvane --help)");
        break;
      case Command::Action::kSeveralAreas:
        status = refuse(platform, "one area at a time, " + std::to_string(command.areas.size()) +
                                      " given (quote a name that holds blanks)");
        break;
      case Command::Action::kRun:
        return run(platform, command.argument);
    }
    platform.console().flush();  // help that standard output could not take is a failure
  } catch (const Stopped&) {
    status = kStoppedStatus;
  } catch (const Failure& failure) {
    status = trap(platform, failure, command.argument);
  }
  flush_console_quietly(platform);
  return status;
}

}  // namespace quorvane
