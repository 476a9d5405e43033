// The command line: the options a Unix user expects (--help, --version, "--"), the classic
// run's one area, and a list run's format, output file, jobs and areas, before the run itself.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/history_option.h"
#include "listing/list_format.h"
#include "listing/row_choice.h"
#include "nodelist/list_entry.h"
#include "platform/platform.h"

namespace quorvane {

/// What a list run is asked for.
/// One output of a list run: a file to replace, or "-" for standard output, in its format.
struct ListTarget {
  ListFormat format = ListFormat::kReport;
  std::string file = "-";
};

struct ListRequest {
  ListFormat format = ListFormat::kReport;  // the first output's format
  std::string output = "-";                 // the first output: the file to replace, or "-"
  unsigned jobs = 0;                        // areas read at once; 0 for the processors at hand
  std::vector<std::string> areas{};         // as given, in their order
  std::vector<ListTarget> more_outputs{};   // the outputs after the first (-o given again)
  bool keep_going = false;                  // -k: list the areas that could be read
  bool compact = false;                     // --compact: json on one line
  std::optional<std::string> title{};       // --title: the html page's title
  RowsBy by = RowsBy::kKey;                 // --by: a row per key or per address
  std::optional<RowOrder> order{};          // --sort; none for each format's own
  std::string generated{};                  // the run's time, RFC 3339 UTC; set by the run
};

/// Every output of `request`, the first first.
std::vector<ListTarget> outputs_of(const ListRequest& request);

/// A node list to read: --nodelist=FILE, --pointlist=FILE or --bbslist=NETWORK=FILE.
struct NodeListFile {
  ListKind kind = ListKind::kNodelist;
  Network network = Network::kVirtualNet;  // of a BBS list
  std::string file{};
  /// Of a list chosen as the newest of a series (--nodelist=BASE): the BASE given, `file` being
  /// the file chosen; empty for a list named by its file.
  std::string chosen_from{};
};

/// What the words after the program name ask for.
struct Command {
  enum class Action { kRun, kList, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::string argument{};  // kRun: the area's header file, less the blanks at its start
  ListRequest list{};      // kList
  std::string problem{};   // kUsageError: what is wrong, for the diagnostic
  std::vector<NodeListFile> node_lists{};  // kRun, kList: in the order given
  HistoryOption history{};                 // kRun, kList: --history, --no-record
  /// The words ask for a list run (a list option, or several areas), rightly or not: a
  /// kUsageError is then told on standard error alone.
  bool list_request = false;
};

/// Reads the words. "-h"/"--help" and "-V"/"--version" wherever they stand before "--",
/// which ends the options; "-f FORMAT"/"--format=FORMAT", "-o FILE"/"--output=FILE" and
/// "-j N"/"--jobs=N" (the value also in the next word, or straight after a short option);
/// "--nodelist=FILE", "--pointlist=FILE" and "--bbslist=NETWORK=FILE", repeatable, for the
/// classic run and list runs alike (one BBS list per network);
/// any other word beginning with "-" before "--" is an unknown option. The first help,
/// version or wrong option met decides; a later -f, -o or -j replaces an earlier one.
/// Without -f or -o the run is the classic one: the one word left is the argument (none
/// gives the empty argument), two or more are refused. With either it is a list run, in the
/// report format unless -f names another; only tsv, csv and json take several areas.
Command parse_command_line(std::span<const char* const> words);

/// The version line, "quorvane 3.0.0".
std::string version_line();

/// Does what the words ask and gives the exit status: the help text or the version (0), a
/// diagnostic and the usage message (2), or the run (run.h, list_run.h). Nothing is created
/// unless a run is started.
int run_command_line(Platform& platform, std::span<const char* const> words);

}  // namespace quorvane
