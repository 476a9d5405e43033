/*
 * Turns the words after the program name into a Command and carries it out. parse_words goes
 * through the words, offering each option to the node list, history and list takers in turn, then
 * builds either a list run, checked by list_command, or the classic run. parse_command_line adds
 * whether a list run was asked for, by a scan of its own, since a usage error ends the parse
 * early. run_command_line starts the run, or shows help, version or a usage error under
 * run_trapped. What is wrong with the words travels as text in Command::problem until refuse shows
 * it.
 */
#include "driver/command_line.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "driver/argument.h"
#include "driver/diagnostic.h"
#include "driver/list_run.h"
#include "driver/run.h"
#include "driver/usage_problem.h"
#include "history/history_store.h"
#include "report/line_writers.h"
#include "text/whole_number.h"

#ifndef QUORVANE_VERSION
#error "the build passes the project's version as QUORVANE_VERSION"
#endif

namespace quorvane {
namespace {

// Each entry is one line without its line end. The text repeats rules that the parser holds in
// code, such as the extensions in format_by_name and the networks in take_node_list_option, so a
// change to one has to be made in the other.
constexpr std::string_view kHelp[] = {
    "Usage: quorvane AREA.DAT",
    "       quorvane --format=FORMAT [-o FILE] [-j N] AREA.DAT...",
    "       quorvane -o FILE [-j N] AREA.DAT",
    "       any of them with LISTS: --nodelist=FILE, --pointlist=FILE, --bbslist=NET=FILE,",
    "       and a history: --history=FILE [--no-record]",
    "Lists the systems of the message networks (VirtualNET, WWIVnet, WWIVlink, FidoNet",
    "through a gateway) that post to a message area, and how often, sorted.",
    "",
    "AREA.DAT is the area's header file; its text file AREA.bin stands beside it. Both",
    "are only read. In the current directory the classic run writes the report",
    "quorvane.txt (locked against a second run, then emptied; reached through a link only",
    "when the link is the user's own) and the work files quorvane.tmp and quorvane.tmo",
    "(never through a link), between which the sort found on PATH orders the list. A",
    "file or link that another user could have put in the run's way is refused (75).",
    "A report locked by another process is waited for 60 seconds, or as many as the",
    "environment variable QUORVANE_LOCK_WAIT gives (0 to 86400); then failure 75.",
    "",
    "A list run (--format or -o) writes nothing but its list: no quorvane.txt, no work",
    "files, no banner. The list goes to standard output once it is whole, or into a new",
    "file beside FILE, written as the areas are done and renamed over FILE once whole:",
    "a failure or Ctrl+C leaves FILE as it was. The new file is made before any area is",
    "read; FILE may not be a directory, end in .DAT or .bin, or be one of the run's",
    "areas' files or node lists (status 2). -o /dev/stdout, /dev/stderr, /dev/fd/N and",
    "/proc/self/fd/N write to that descriptor; nothing under /dev or /proc is replaced.",
    "Its formats (each area's systems in the order of --sort; NODE bytes other than",
    "printable ASCII as code page 437 in UTF-8, AREA as given when it is UTF-8):",
    "  report  what quorvane.txt holds after a classic run, CR LF; one area only",
    "  tsv     area<TAB>network<TAB>node<TAB>posts<TAB>via<TAB>address, a header line",
    "          first, LF: AREA1.DAT<TAB>Fido<TAB>1:105/42<TAB>3<TAB>gateway<TAB>1:105/42",
    "  csv     the same columns by RFC 4180, CR LF",
    "          AREA1.DAT,Fido,1:105/42,3,gateway,1:105/42",
    "  json    {\"version\": 1, \"generated\": TIME, \"areas\": [{\"area\": \"AREA1.DAT\",",
    "          \"posts\": 42, \"networks\": {\"Fido\": {\"systems\": 1, \"posts\": 3}, ...},",
    "          \"systems\": [{\"network\": \"Fido\", \"node\": \"1:105/42\", \"posts\": 3,",
    "          \"via\": \"gateway\", \"address\": \"1:105/42\"}, ...]}, ...],",
    "          \"totals\": {\"areas\": 1, \"posts\": 42, \"systems\": 9}}",
    "  html    one self-contained page to publish: an index of the areas, each area's",
    "          systems most posts first with shares, bars and totals, and the systems",
    "          across areas; no script, nothing loaded from elsewhere",
    "network is Fido, VirtualNET, WWIVnet or WWIVlink; via is gateway or network; TIME",
    "the run's start in UTC (\"2027-01-03T17:00:00Z\"), or SOURCE_DATE_EPOCH's seconds.",
    "address is the system's one address whatever form its key takes (\" 1:105/42\",",
    "\"01:105/042\", \"1:105/42.0\", \"1:105/42@fidonet\": 1:105/42; @1500.VirtualNET), empty",
    "for a key that is no address; json's networks and totals count systems by it,",
    "totals the areas read (not those -k left out).",
    "",
    "  -f, --format=FORMAT  a list run in FORMAT: report, tsv, csv, json or html",
    "  -o, --output=FILE    a list run into FILE; - is standard output, the default.",
    "                       Repeatable, all from one reading; without -f each FILE's",
    "                       format is its name's: .json, .csv, .tsv, .html, .htm,",
    "                       .txt (report)",
    "  -k, --keep-going     list every area that could be read: each failed area or",
    "                       node list is told on standard error, status 3",
    "  --compact            json on one line, without indentation",
    "  --title=TEXT         the html page's title (\"Systems posting to N areas\")",
    "  --by=WAY             key: a row per key as the posts hold it (the default);",
    "                       address: the keys of one address one row, posts added",
    "                       (each way the posts came a row); not for report",
    "  --sort=ORDER         classic: the classic order (the default but for html);",
    "                       posts: most posts first, equal counts in classic order",
    "  -j, --jobs=N         read up to N areas at once (default: the processors at hand),",
    "                       as many as the open-file limit leaves; the list keeps the",
    "                       order of the areas given",
    "  --nodelist=FILE      name the systems found in a FidoNet nodelist (repeatable)",
    "  --pointlist=FILE     name the points found in a Boss pointlist (repeatable)",
    "  --bbslist=NET=FILE   name the nodes found in the BBS list of NET: VirtualNET,",
    "                       WWIVnet or WWIVlink (one per network)",
    "  --history=FILE       keep the runs in the SQLite database FILE (any run); lists",
    "                       gain first_seen, last_seen, previous and change",
    "  --no-record          with --history: show the history, record nothing",
    "  -h, --help           show this help and end",
    "  -V, --version        show the version and end",
    "  --                   end the options: a name after it may begin with -",
    "Each value may also be the next word: --nodelist FILE, --format json, -o FILE.",
    "",
    "LISTS (--nodelist, --pointlist, --bbslist) name the systems of any run; the first",
    "list given that holds a system wins. A report line of a system found gains two",
    "blanks and its name and location, in the list's bytes, the order unchanged:",
    "  quorvane --nodelist=NODELIST.359 --bbslist=VirtualNET=BBSLIST.NET AREA1.DAT",
    "  Fido       Node 1:105/42        3 Posts  The Answer, Beaverton OR",
    "tsv and csv gain the columns name, location, sysop and status, json those fields",
    "and the lists read. status: listed, pvt, hold, down, hub, host, region, zone (the",
    "nodelist's keyword), point of boss, unlisted or not an address. A list that cannot",
    "be opened or read fails before quorvane.txt is emptied; a wrong check value,",
    "lines that do not parse or a list of no entry are warned of on standard error.",
    "A --nodelist or --pointlist of a base name (--nodelist=/fido/nodelist/NODELIST)",
    "reads the newest NODELIST.nnn or NODELIST.Xnn there, by the lists' own dates; a",
    "list in an archive (ZIP, LHA, RAR, 7z, gzip, tar; not on Windows) is read from it.",
    "",
    "HISTORY (--history=FILE; not on Windows) records each run in one transaction once its",
    "lists are whole, before any is written: a run that fails or is stopped records",
    "nothing, -k the areas read. An area is its header file's real path, a system its",
    "address. first_seen and last_seen: RFC 3339 times of the first and last run that",
    "listed it; previous: its posts in the area's previous run; change: new, up, down,",
    "same, or gone (listed then, not now: after the area's others, posts 0). tsv and csv",
    "gain these columns last, json these fields and previous_run per area, html a Since",
    "column and \"No longer posting\". FILE is made on first use and opened as",
    "quorvane.txt is (75 at 500); not a history of quorvane, or of another schema: 5 at",
    "500; damaged: 72 at 500 (each day's first run checks the whole file); another run",
    "writing it is waited for as QUORVANE_LOCK_WAIT says, then 75 at 502; a full disk at",
    "the commit: 61 at 503, FILE as before.",
    "",
    "Exit status: 0 the list is complete; 2 the usage message (no area named, a wrong",
    "option, more than one area where one is taken, a list run's output refused; a list",
    "run's usage on standard error alone); 3 a list written with -k, some area or node",
    "list left out (each told on standard error); 5 to 76 a failure, its code (also",
    "a list that standard output refuses); 130 stopped by Ctrl+C (unless SIGINT was",
    "ignored at the start). Each failure is also told on standard error, with the file",
    "it concerns:",
    "  quorvane: AREA1.DAT: no such file (error 53 at 110)",
    "",
    "Failure codes and locations: man quorvane (from a build: man -l build/release/quorvane.1).",
};

// For options without a value: the whole word must match, so "-kh" is neither -k nor -h.
bool is(std::string_view word, std::string_view short_name, std::string_view long_name) {
  return word == short_name || word == long_name;
}

void show_lines(Platform& platform, std::span<const std::string_view> lines) {
  ConsoleLines console(platform);
  for (std::string_view line : lines) line.empty() ? console.end() : console.line(line);
}

// The status is the same whichever usage is shown. The choice rests on list_request, so the
// command has to come from parse_command_line, which sets it.
int refuse(Platform& platform, const Command& command) {
  std::string problem = std::string(kProgramName) + ": " + command.problem;
  command.list_request ? show_list_usage(platform, problem) : show_usage(platform, problem);
  return kUsageStatus;
}

// Leaves the other fields at their defaults; list_request is still false here, even for a wrong
// list run.
Command usage_error(std::string problem) {
  return {.action = Command::Action::kUsageError, .problem = std::move(problem)};
}

// The list options met so far; a later one replaces an earlier one.
struct ListOptions {
  // The optional fields keep "not given" apart from every value, so that parse_words can refuse a
  // list option in a classic run even when it names the default: "--by=key" without -f or -o is
  // still an error.
  std::optional<ListFormat> format;
  std::vector<std::string> outputs;  // each -o, in the order given
  std::optional<unsigned> jobs;
  bool keep_going = false;
  bool compact = false;
  std::optional<std::string> title;
  std::optional<RowsBy> by;
  std::optional<RowOrder> order;
};

// An option that takes a value: "-f VALUE", "-fVALUE", "--format VALUE", "--format=VALUE".
struct ValuedOption {
  // Empty when the option has no short form. A prefix test has to check for that first, as every
  // word starts with the empty string.
  std::string_view short_name;
  std::string_view long_name;
};
constexpr ValuedOption kFormatOption{"-f", "--format"};
constexpr ValuedOption kOutputOption{"-o", "--output"};
constexpr ValuedOption kJobsOption{"-j", "--jobs"};
constexpr ValuedOption kTitleOption{"", "--title"};
constexpr ValuedOption kByOption{"", "--by"};
constexpr ValuedOption kSortOption{"", "--sort"};
constexpr ValuedOption kNodelistOption{"", "--nodelist"};
constexpr ValuedOption kPointlistOption{"", "--pointlist"};
constexpr ValuedOption kBbsListOption{"", "--bbslist"};
constexpr ValuedOption kHistoryOption{"", "--history"};

// Whether words[i] is `option`; if so, `value` is its value (from words[i + 1], when that is
// where it stands: i then moves on to it), or nothing when the words end first.
bool match_option(std::span<const char* const> words, std::size_t& i, const ValuedOption& option,
                  std::optional<std::string>& value) {
  std::string_view word = words[i];
  // An exact name takes the next word whole, even one that begins with "-": "-o -" names standard
  // output, and "-o -h" a file called "-h".
  if (word == option.short_name || word == option.long_name) {
    // When the words end here, i stays where it is and `value` stays empty, yet the option counts
    // as matched; the caller reports the missing value.
    if (i + 1 < words.size()) value = words[++i];
    return true;
  }
  // The "=" is part of the prefix, so "--formats=x" does not match --format. "--format=" does
  // match, with an empty value, which is not the same as no value.
  std::string long_prefix = std::string(option.long_name) + "=";
  if (word.starts_with(long_prefix)) {
    value = std::string(word.substr(long_prefix.size()));
    return true;
  }
  // All that follows the two bytes is the value: "-fjson" gives "json", but "-f=json" gives
  // "=json".
  if (!option.short_name.empty() && word.size() > 2 && word.starts_with(option.short_name)) {
    value = std::string(word.substr(2));
    return true;
  }
  return false;
}

std::optional<unsigned> jobs_named(std::string_view text) {
  std::optional<unsigned> jobs = whole_number<unsigned>(text);
  // An empty result is not equal to 0 and is passed on by the last line. 0 itself is refused, as
  // in ListRequest it stands for no -j given.
  if (jobs == 0u) return std::nullopt;
  return jobs;
}

// Takes a node list option at words[i] into `lists`, when it is one (`matched`); what is
// wrong with it, if anything.
std::optional<std::string> take_node_list_option(std::span<const char* const> words, std::size_t& i,
                                                 std::vector<NodeListFile>& lists, bool& matched) {
  // Copied before matching: match_option may move i on to the value, and the messages quote the
  // option itself.
  std::string word = words[i];
  std::optional<std::string> value;
  NodeListFile list;
  // Says whose option the word is, not that it was right: it stays true when a problem is
  // returned, which keeps parse_words from offering the word to the next taker.
  matched = true;
  // A match that fails leaves i and `value` as they were, so the next option can be tried on the
  // same word.
  if (match_option(words, i, kNodelistOption, value)) {
    list.kind = ListKind::kNodelist;
  } else if (match_option(words, i, kPointlistOption, value)) {
    list.kind = ListKind::kPointlist;
  } else if (match_option(words, i, kBbsListOption, value)) {
    list.kind = ListKind::kBbsList;
  } else {
    matched = false;
    return std::nullopt;
  }
  // No value means that the words ended after the option; an empty one was given outright, as in
  // "--nodelist=".
  if (!value) return "option '" + word + "' needs a value (see quorvane --help)";
  if (value->empty()) return "option '" + word + "' needs a file (see quorvane --help)";
  list.file = *value;
  if (list.kind == ListKind::kBbsList) {
    // The first "=" splits the value. "VirtualNET=BBSLIST.NET" has it at 10, so the network is
    // bytes 0 to 9 and the file starts at byte 11; any later "=" belongs to the file's name.
    std::size_t equals = value->find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == value->size())
      return "--bbslist needs NETWORK=FILE, NETWORK one of VirtualNET, WWIVnet, WWIVlink";
    std::optional<Network> network = network_named(value->substr(0, equals));
    if (!network)
      return value->substr(0, equals) +
             ": not a network with a BBS list (VirtualNET, WWIVnet or WWIVlink)";
    for (const NodeListFile& given : lists) {
      // The kind has to be tested as well: a nodelist's or pointlist's entry keeps the default
      // network, VirtualNET, and would otherwise count as that network's BBS list.
      if (given.kind == ListKind::kBbsList && given.network == *network)
        return "one BBS list per network: --bbslist=" + value->substr(0, equals) + " given twice";
    }
    list.network = *network;
    list.file = value->substr(equals + 1);
  }
  // The lists are kept in the order given, which matters because the first list that holds a
  // system names it.
  lists.push_back(std::move(list));
  return std::nullopt;
}

// Takes the list option at words[i] into `list`; what is wrong with it, if anything.
std::optional<std::string> take_list_option(std::span<const char* const> words, std::size_t& i,
                                            ListOptions& list) {
  std::string word = words[i];
  // The two options without a value return at once, since the test for a missing value at the end
  // would refuse them.
  if (is(word, "-k", "--keep-going")) {
    list.keep_going = true;
    return std::nullopt;
  }
  if (word == "--compact") {
    list.compact = true;
    return std::nullopt;
  }
  std::optional<std::string> value;
  if (match_option(words, i, kFormatOption, value)) {
    // Assigns and tests in one step: an unknown name leaves the field empty, and the error
    // returned ends the parse. With no value at all the branch does nothing and the test at the
    // end reports it.
    if (value && !(list.format = list_format_named(*value)))
      return "unknown format '" + *value + "' (" + list_format_choices() + ")";
  } else if (match_option(words, i, kOutputOption, value)) {
    // An output needs a name, unlike --title, which accepts an empty text.
    if (value && value->empty()) return "--output needs a file name, or - for standard output";
    // A repeated -o adds an output, while a repeat of any other valued option here overwrites the
    // value before it.
    if (value) list.outputs.push_back(*value);
  } else if (match_option(words, i, kJobsOption, value)) {
    if (value && !(list.jobs = jobs_named(*value)))
      return "--jobs needs a whole number of 1 or more, not '" + *value + "'";
  } else if (match_option(words, i, kTitleOption, value)) {
    if (value) list.title = *value;
  } else if (match_option(words, i, kByOption, value)) {
    if (value && !(list.by = rows_by_named(*value)))
      return "unknown --by '" + *value + "' (key or address)";
  } else if (match_option(words, i, kSortOption, value)) {
    if (value && !(list.order = row_order_named(*value)))
      return "unknown --sort '" + *value + "' (classic or posts)";
  } else {
    // Whatever no taker knows ends here, so this taker has to be the last one tried. A lone "-"
    // that is not some option's value is refused here too.
    return "unknown option '" + word + "' (see quorvane --help)";
  }
  if (!value) return "option '" + word + "' needs a value (see quorvane --help)";
  return std::nullopt;
}

// Declared early because parse_command_line calls it before its definition, which stands in the
// second unnamed namespace below; within one source file the two blocks are the same namespace.
Command parse_words(std::span<const char* const> words);

// The format of output `file` when no --format is given: by its name's extension (any letter
// case); standard output is the report's. Nothing for a name of no format.
std::optional<ListFormat> format_by_name(const std::string& file) {
  if (file == "-") return ListFormat::kReport;
  std::size_t dot = file.rfind('.');
  // A "/" after the last dot means that the dot belongs to a directory: "lists.d/out" has no
  // extension.
  if (dot == std::string::npos || file.find('/', dot) != std::string::npos) return std::nullopt;
  std::string extension = file.substr(dot + 1);
  // std::tolower takes only unsigned char values and EOF, so a byte above 127 must not reach it as
  // a negative char.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // These two extensions are mapped by hand; the others are looked up as the names of formats.
  if (extension == "txt") return ListFormat::kReport;
  if (extension == "htm") return ListFormat::kHtml;
  std::optional<ListFormat> format = list_format_named(extension);  // .json, .csv, .tsv, .html
  if (format == ListFormat::kReport) return std::nullopt;           // not ".report"
  return format;
}

// A list run on `areas` with the options `list`, or what is wrong with it.
Command list_command(const ListOptions& list, std::vector<std::string> areas) {
  // Options not given get their defaults here, except the title and the order, which stay empty in
  // the request.
  Command command{.action = Command::Action::kList};
  command.list.jobs = list.jobs.value_or(0);
  command.list.keep_going = list.keep_going;
  command.list.compact = list.compact;
  command.list.title = list.title;
  command.list.by = list.by.value_or(RowsBy::kKey);
  command.list.order = list.order;
  // The order of the checks decides which message appears when several things are wrong: first a
  // missing area, then each output in turn, and the areas' names last.
  if (areas.empty()) return usage_error("no area named");
  std::vector<std::string> files = list.outputs;
  // A list run with --format alone writes to standard output. This also keeps `files`, and so
  // `targets`, from being empty, which front() and begin() + 1 below rely on.
  if (files.empty()) files.push_back("-");
  if (std::count(files.begin(), files.end(), "-") > 1) {
    return usage_error("-o - (standard output) may be given once");
  }
  std::vector<ListTarget> targets;
  for (const std::string& file : files) {
    // With A.DAT and B.DAT in the directory, "-o *.DAT" arrives as "-o A.DAT B.DAT": A.DAT is then
    // the output and only B.DAT an area.
    if (file != "-" && names_area_file(file)) {
      // -o *.DAT: the shell made the first area the output's name.
      return usage_error(file +
                         ": the output would replace a message area's file; name the list's own "
                         "file after -o");
    }
    // --format holds for all outputs, whatever their names; without it each goes by its own name,
    // so "-o a.json -o b.csv" gives two formats.
    std::optional<ListFormat> format = list.format ? list.format : format_by_name(file);
    if (!format) {
      return usage_error(file +
                         ": no format for its name; give --format=FORMAT, or end it in .json, "
                         ".csv, .tsv, .html, .htm or .txt");
    }
    // Tested for each output: with --by=address, "-o a.txt" is refused even beside "-o a.json".
    if (*format == ListFormat::kReport && command.list.by == RowsBy::kAddress) {
      return usage_error(file == "-" ? "--by=address is not for the report format, whose lines "
                                       "are the classic keys'; give --format=FORMAT"
                                     : file +
                                           ": --by=address is not for the report format, "
                                           "whose lines are the classic keys'");
    }
    // One output whose format takes a single area limits the whole run, even when the others could
    // list several.
    if (!lists_several_areas(*format) && areas.size() > 1) {
      std::string one_only =
          "the " + std::string(list_format_name(*format)) + " format takes one area";
      return usage_error(several_areas(one_only, areas));
    }
    targets.push_back({.format = *format, .file = file});
  }
  for (const std::string& area : areas) {
    // Names are tested as given, with no blanks removed. An empty word counts as an area in
    // parse_words and is refused here.
    if (!names_header_file(area)) return usage_error(area + ": the name must end in .DAT");
  }
  // The first output goes into the request's own fields and the rest into more_outputs; outputs_of
  // joins them again in the same order.
  command.list.format = targets.front().format;
  command.list.output = targets.front().file;
  command.list.more_outputs.assign(targets.begin() + 1, targets.end());
  // Moved only now, as the checks above still read the names.
  command.list.areas = std::move(areas);
  return command;
}

// True when `words` ask for a list run, rightly or not: a list option (-f, -o, -j in any
// spelling) before "--", or more than one area (a word naming a header file). A wrong list run's
// usage goes to standard error alone, so that a script's output stays empty.
bool asks_for_list_run(std::span<const char* const> words) {
  // Holds the options of both kinds of run, so that their values can be skipped: in "--history
  // x.DAT A.DAT" only A.DAT counts as an area. A new option with a value has to be added here as
  // well as to its taker.
  const ValuedOption valued[] = {kFormatOption,  kOutputOption, kJobsOption,     kTitleOption,
                                 kByOption,      kSortOption,   kNodelistOption, kPointlistOption,
                                 kBbsListOption, kHistoryOption};
  std::size_t areas = 0;
  bool options = true;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    if (options && word == "--") {
      options = false;
      continue;
    }
    // Has to agree with parse_words on which words are areas: those without a leading "-", empty
    // ones, and all that follow "--".
    if (!options || word.empty() || word.front() != '-') {
      if (names_header_file(word)) ++areas;  // "My Area.DAT" split in two is the classic run's
      continue;
    }
    if (is(word, "-k", "--keep-going") || word == "--compact") return true;
    for (const ValuedOption& option : valued) {
      // Node list and history options suit either kind of run, so they decide nothing here and are
      // only stepped over.
      bool list_option = option.short_name == "-f" || option.short_name == "-o" ||
                         option.short_name == "-j" || option.long_name == "--title" ||
                         option.long_name == "--by" || option.long_name == "--sort";
      bool named = word == option.short_name || word == option.long_name;
      // A prefix is enough and the value is not looked at: "-jx" asks for a list run although "x"
      // is no number.
      bool joined = word.starts_with(std::string(option.long_name) + "=") ||
                    (!option.short_name.empty() && word.starts_with(option.short_name));
      if (list_option && (named || joined)) return true;
      if (named) ++i;  // its value is the next word
      if (named || joined) break;
    }
  }
  return areas > 1;
}

}  // namespace

Command parse_command_line(std::span<const char* const> words) {
  Command command = parse_words(words);
  // A valid list run needs no scan. After a usage error the scan also covers words that
  // parse_words never reached: in "--bad -f json A.DAT" it still finds -f.
  command.list_request = command.action == Command::Action::kList || asks_for_list_run(words);
  return command;
}

namespace {

// Takes --history=FILE or --no-record at words[i] into `history`, when it is one
// (`matched`); what is wrong with it, if anything.
std::optional<std::string> take_history_option(std::span<const char* const> words, std::size_t& i,
                                               HistoryOption& history, bool& matched) {
  matched = true;
  if (std::string_view(words[i]) == "--no-record") {
    // Whether a --history goes with it is tested once all words are read, so the two may come in
    // either order.
    history.record = false;
    return std::nullopt;
  }
  std::optional<std::string> value;
  if (!match_option(words, i, kHistoryOption, value)) {
    matched = false;
    return std::nullopt;
  }
  if (!value) return "option '--history' needs a value (see quorvane --help)";
  if (value->empty()) return "--history needs the history's file";
  // A repeated --history replaces the file given before.
  history.file = *value;
  return std::nullopt;
}

// Stops at the first help, version or wrong option: "--help --bad" shows the help, while "--bad
// --help" is an error. Rules that involve more than one option are tested after the loop, so the
// order of the options does not matter to them.
Command parse_words(std::span<const char* const> words) {
  ListOptions list;
  HistoryOption history;
  std::vector<NodeListFile> node_lists;
  std::vector<std::string> areas;
  // False from the first "--" on; a second "--" is then taken as an area's name.
  bool options = true;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    if (options && word == "--") {
      options = false;
    } else if (options && !word.empty() && word.front() == '-') {
      if (is(word, "-h", "--help")) return {.action = Command::Action::kHelp};
      if (is(word, "-V", "--version")) return {.action = Command::Action::kVersion};
      bool node_list = false, history_option = false;
      std::optional<std::string> problem = take_node_list_option(words, i, node_lists, node_list);
      // A taker that does not match returns no problem, so nothing is lost when the next one's
      // answer replaces it. take_list_option comes last because it calls every word it does not
      // know an error.
      if (!node_list) problem = take_history_option(words, i, history, history_option);
      if (!node_list && !history_option) problem = take_list_option(words, i, list);
      if (problem) return usage_error(*problem);
    } else {
      // An empty word lands here too and counts: "" together with A.DAT makes two areas.
      areas.emplace_back(word);
    }
  }
  // The history's rules are tested before the two kinds of run part, as they hold for both.
  if (!history.record && !history.given()) return usage_error("--no-record is for --history=FILE");
  if (history.given() && !history_available()) {
    return usage_error("--history: this build keeps no history (it was built without SQLite)");
  }
  // Only --format or -o makes a list run. The other list options do not, and each is refused below
  // when it comes without them.
  if (list.format || !list.outputs.empty()) {
    Command command = list_command(list, std::move(areas));
    // Set even when list_command returned a usage error; run_command_line does not use these
    // fields for that action.
    command.node_lists = std::move(node_lists);
    command.history = history;
    return command;
  }
  if (list.jobs) return usage_error("-j is for list runs: add --format=FORMAT or -o FILE");
  if (list.keep_going) return usage_error("-k is for list runs: add --format=FORMAT or -o FILE");
  if (list.compact) return usage_error("--compact is for list runs: add --format=json");
  if (list.title) return usage_error("--title is for list runs: add --format=html");
  if (list.by) return usage_error("--by is for list runs: add --format=FORMAT");
  if (list.order) return usage_error("--sort is for list runs: add --format=FORMAT or -o FILE");
  if (areas.size() > 1) return usage_error(several_areas("one area at a time", areas));
  // The action keeps its default, kRun. With no area named the argument stays empty and the
  // classic run is still started with it.
  Command command{.node_lists = std::move(node_lists), .history = history};
  if (!areas.empty()) {
    // A single word goes through command_argument for the blanks at its start: "  AREA1.DAT"
    // becomes "AREA1.DAT". The pointer reaches into `areas`, which outlives the call.
    const char* area = areas.front().c_str();
    command.argument = command_argument(std::span<const char* const>(&area, 1));
  }
  return command;
}

}  // namespace

std::vector<ListTarget> outputs_of(const ListRequest& request) {
  // The result has at least one entry: a request left at its defaults gives the report on standard
  // output.
  std::vector<ListTarget> outputs{{.format = request.format, .file = request.output}};
  outputs.insert(outputs.end(), request.more_outputs.begin(), request.more_outputs.end());
  return outputs;
}

std::string version_line() {
  // The macro is added to a std::string, so the build has to pass the version as a quoted string.
  return std::string(kProgramName) + " " + QUORVANE_VERSION;
}

int run_command_line(Platform& platform, std::span<const char* const> words) {
  Command command = parse_command_line(words);
  if (command.action == Command::Action::kRun) {
    // Both kinds of run return from here and do not pass through the run_trapped call below, which
    // serves the actions that only show text.
    return run(platform, command.argument, command.node_lists, command.history);
  }
  if (command.action == Command::Action::kList) {
    return run_list(platform, command.list, command.node_lists, command.history);
  }
  // The argument is empty for these actions, as parse_words fills it for the classic run only.
  int status = run_trapped(platform, command.argument, {}, [&] {
    // Stays the status for help and version; only a usage error replaces it, with what refuse
    // returns.
    int shown = kCompleteStatus;
    if (command.action == Command::Action::kHelp) show_lines(platform, kHelp);
    if (command.action == Command::Action::kVersion) ConsoleLines(platform).line(version_line());
    if (command.action == Command::Action::kUsageError) shown = refuse(platform, command);
    platform.console().flush();  // help that standard output could not take is a failure
    return shown;
  });
  // The status is already settled, so this last flush does not change it.
  flush_console_quietly(platform);
  return status;
}

}  // namespace quorvane
