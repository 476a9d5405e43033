/*
 * Pins down what parse_command_line makes of a list of words by comparing the fields of the
 * Command it returns: the action, the problem text, the classic run's argument, the list request,
 * the node lists and the history. Many tests walk a table of words and expected fields, under a
 * SCOPED_TRACE that prints the words of a failing row. Problem texts are compared whole, so a
 * change of wording in the parser needs the same change here. Each case parses into a Command of
 * its own, so rows can be added or reordered freely.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using Action = Command::Action;

// Takes only the words after the program's name, so {} is a run without arguments. The vector
// parameter lets a test write its words as a braced list.
Command parse(std::vector<const char*> words) {
  return parse_command_line(words);
}

TEST(CommandLine, OptionsAreasAndTheEndOfOptions) {
  EXPECT_EQ(parse({"-h"}).action, Action::kHelp);
  // --version is found even after an area, so options and areas may be mixed in any order.
  EXPECT_EQ(parse({"AREA1.DAT", "--version"}).action, Action::kVersion);
  // Without --version these words would be refused with "no area named"; the request for the
  // version comes before that check.
  EXPECT_EQ(parse({"-f", "tsv", "--version"}).action, Action::kVersion);
  // The unknown option comes first and is what is told: a --help after it does not turn the error
  // into help.
  EXPECT_EQ(parse({"--bogus", "--help"}).problem, "unknown option '--bogus' (see quorvane --help)");
  // --help takes no value, so one joined to it is an error rather than ignored.
  EXPECT_EQ(parse({"--help=x"}).action, Action::kUsageError);

  // After "--" a word that starts with a dash is an area's name, not a group of short options.
  Command after_dashes = parse({"--", "-x.DAT"});
  EXPECT_EQ(after_dashes.action, Action::kRun);
  EXPECT_EQ(after_dashes.argument, "-x.DAT");
  // Only the first "--" ends the options; the second is an ordinary argument.
  EXPECT_EQ(parse({"--", "--"}).argument, "--");
  // The classic run drops the blanks before a name and keeps those after it. A list run keeps
  // both, as the " A.DAT" row of the next test shows.
  EXPECT_EQ(parse({"  X Y.DAT "}).argument, "X Y.DAT ");
  EXPECT_EQ(parse({}).argument, "");
  // An empty word is still a classic run, not a usage error.
  EXPECT_EQ(parse({""}).action, Action::kRun);
}

// Every spelling of the list options, the defaults they leave, and the later one winning
// (but for -o, each of which is an output of its own).
TEST(CommandLine, ListRunsTakeFormatOutputJobsAndAreas) {
  struct Case {
    std::vector<const char*> words;
    ListFormat format;
    // The first -o's file, or "-" when none is given. With -o x and -o y this is "x"; outputs_of
    // gives the whole set.
    std::string output;
    // 0 stands for no -j given, which list_sequence turns into the spare processors plus one. It
    // cannot clash with a user's choice, since -j 0 is refused.
    unsigned jobs;
    std::vector<std::string> areas;
  };
  // Either --format or -o is enough to make a list run. With -o alone the format follows from the
  // name: out.txt and "-" both give the report.
  const Case cases[] = {
      {{"--format=tsv", "A.DAT", "B.DAT"}, ListFormat::kTsv, "-", 0, {"A.DAT", "B.DAT"}},
      {{"-f", "csv", "A.DAT"}, ListFormat::kCsv, "-", 0, {"A.DAT"}},
      {{"-fjson", "-j", "3", "A.DAT"}, ListFormat::kJson, "-", 3, {"A.DAT"}},
      {{"--format", "json", "--jobs=12", "A.DAT"}, ListFormat::kJson, "-", 12, {"A.DAT"}},
      {{"-o", "out.txt", "A.DAT"}, ListFormat::kReport, "out.txt", 0, {"A.DAT"}},
      {{"--output=-", "-j8", "A.DAT"}, ListFormat::kReport, "-", 8, {"A.DAT"}},
      {{"-o", "x", "-f", "tsv", "-o", "y", "--", "-A.DAT", "--help.DAT"},  // two outputs, tsv
       ListFormat::kTsv,
       "x",
       0,
       {"-A.DAT", "--help.DAT"}},
      {{"-f", "csv", "-f", "report", "a.dat"}, ListFormat::kReport, "-", 0, {"a.dat"}},
      {{"-f", "tsv", " A.DAT"}, ListFormat::kTsv, "-", 0, {" A.DAT"}},  // as given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    Command command = parse(c.words);
    // An ASSERT, because the list's fields say nothing about a refused command line. It ends the
    // whole test at that row and prints the parser's problem as the reason.
    ASSERT_EQ(command.action, Action::kList) << command.problem;
    EXPECT_EQ(command.list.format, c.format);
    EXPECT_EQ(command.list.output, c.output);
    EXPECT_EQ(command.list.jobs, c.jobs);
    EXPECT_EQ(command.list.areas, c.areas);
  }
}

TEST(CommandLine, WrongListOptionsAndAreasAreRefusedWithWhatIsWrong) {
  // The tail used when every word given as an area ends in .DAT, as a shell's expansion of *.DAT
  // would leave them. The count goes in front of it: A.DAT and B.DAT give "one area at a time, 2"
  // and then this text.
  const std::string several =
      " given (*.DAT gives every area it matches): name one, or list them all with "
      "--format=tsv, csv or json";
  // The tail used when some word does not end in .DAT, since the words may then be one name split
  // at its blanks: My and Area.DAT come from an unquoted "My Area.DAT".
  const std::string blanks = " given (quote a name that holds blanks)";
  // A missing value is told under the spelling the user typed ('-f' or '--jobs'), but a bad number
  // under the long name: -j 0 gives "--jobs needs a whole number". Options such as -k, -j and
  // --sort do not make a list run by themselves, so with a single area they are refused with
  // advice on what to add; that advice differs from option to option.
  const std::pair<std::vector<const char*>, std::string> cases[] = {
      {{"A.DAT", "B.DAT"}, "one area at a time, 2" + several},
      {{"My", "Area.DAT"}, "one area at a time, 2" + blanks},
      {{"-o", "x.txt", "A.DAT", "B.DAT", "C.DAT"}, "the report format takes one area, 3" + several},
      {{"-o", "x", "A.DAT"},
       "x: no format for its name; give --format=FORMAT, or end it in .json, .csv, .tsv, .html, "
       ".htm or .txt"},
      {{"-o", "-", "-f", "tsv", "-o", "-", "A.DAT"}, "-o - (standard output) may be given once"},
      {{"-k", "A.DAT"}, "-k is for list runs: add --format=FORMAT or -o FILE"},
      {{"-f", "report", "A.DAT", "B.DAT"}, "the report format takes one area, 2" + several},
      {{"-f", "report", "A.DAT", "notes"}, "the report format takes one area, 2" + blanks},
      {{"-f", "xml", "A.DAT"}, "unknown format 'xml' (report, tsv, csv, json or html)"},
      {{"--format=", "A.DAT"}, "unknown format '' (report, tsv, csv, json or html)"},
      {{"A.DAT", "-f"}, "option '-f' needs a value (see quorvane --help)"},
      {{"A.DAT", "--jobs"}, "option '--jobs' needs a value (see quorvane --help)"},
      {{"-f", "tsv", "-j", "0", "A.DAT"}, "--jobs needs a whole number of 1 or more, not '0'"},
      {{"-f", "tsv", "-j", "2x", "A.DAT"}, "--jobs needs a whole number of 1 or more, not '2x'"},
      {{"-f", "tsv", "-j", "-1", "A.DAT"}, "--jobs needs a whole number of 1 or more, not '-1'"},
      {{"-j", "2", "A.DAT"}, "-j is for list runs: add --format=FORMAT or -o FILE"},
      {{"--title=Carriers", "A.DAT"}, "--title is for list runs: add --format=html"},
      {{"-f", "html", "A.DAT", "--title"}, "option '--title' needs a value (see quorvane --help)"},
      {{"-o", "", "A.DAT"}, "--output needs a file name, or - for standard output"},
      {{"--by=address", "A.DAT"}, "--by is for list runs: add --format=FORMAT"},
      {{"--sort=posts", "A.DAT"}, "--sort is for list runs: add --format=FORMAT or -o FILE"},
      {{"-f", "tsv", "--by=host", "A.DAT"}, "unknown --by 'host' (key or address)"},
      {{"-f", "tsv", "--sort=name", "A.DAT"}, "unknown --sort 'name' (classic or posts)"},
      {{"-f", "tsv", "A.DAT", "--sort"}, "option '--sort' needs a value (see quorvane --help)"},
      {{"-o", "-", "--by=address", "A.DAT"},
       "--by=address is not for the report format, whose lines are the classic keys'; give "
       "--format=FORMAT"},
      {{"--by=address", "-o", "a.csv", "-o", "x.txt", "A.DAT"},
       "x.txt: --by=address is not for the report format, whose lines are the classic keys'"},
      {{"-f", "tsv"}, "no area named"},
      {{"-f", "tsv", "A.DAT", "notes.txt"}, "notes.txt: the name must end in .DAT"},
  };
  for (const auto& [words, problem] : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    Command command = parse(words);
    EXPECT_EQ(command.action, Action::kUsageError);
    EXPECT_EQ(command.problem, problem);
  }
}

// --by and --sort: none given is a row per key in each format's own order; the last given wins;
// --sort=posts goes with the report too.
TEST(CommandLine, ByAndSortChooseTheRowsAndTheirOrder) {
  // --by and --sort are both left out here, which shows the defaults: by is a definite kKey, while
  // order stays unset so that the format can choose.
  Command plain = parse({"-f", "html", "A.DAT"});
  ASSERT_EQ(plain.action, Action::kList) << plain.problem;
  EXPECT_EQ(plain.list.by, RowsBy::kKey);
  EXPECT_FALSE(plain.list.order.has_value());
  Command chosen =
      parse({"--by=address", "--sort", "classic", "-f", "json", "--sort=posts", "A.DAT", "B.DAT"});
  ASSERT_EQ(chosen.action, Action::kList) << chosen.problem;
  EXPECT_EQ(chosen.list.by, RowsBy::kAddress);
  EXPECT_EQ(chosen.list.order, RowOrder::kPosts);
  // The report refuses --by=address, yet this line is accepted: the clash is judged on the last
  // --by, which is key, and not on each one as it is met.
  Command report = parse({"-o", "-", "--sort=posts", "--by=address", "--by=key", "A.DAT"});
  ASSERT_EQ(report.action, Action::kList) << report.problem;
  EXPECT_EQ(report.list.format, ListFormat::kReport);
  EXPECT_EQ(report.list.order, RowOrder::kPosts);
  // A wrong --by or --sort makes a list run's usage error, told on standard error alone.
  EXPECT_TRUE(parse({"--sort=posts", "A.DAT"}).list_request);
  EXPECT_TRUE(parse({"--by", "address", "A.DAT"}).list_request);
}

// Every option with a value takes it joined and as the next word, as getopt_long does; the
// node lists in the order given, a BBS list with its network.
TEST(CommandLine, EveryOptionTakesItsValueJoinedOrAsTheNextWord) {
  // Four spellings of one and the same command line: long options joined with "=", long ones with
  // the next word, short ones joined, and short ones apart. One set of expectations below
  // therefore serves them all; an option added to one spelling must be added to each.
  const std::vector<std::vector<const char*>> spellings = {
      {"--format=csv", "--output=out.csv", "--jobs=4", "--nodelist=N.1", "--pointlist=P",
       "--bbslist=WWIVnet=B", "A.DAT"},
      {"--format", "csv", "--output", "out.csv", "--jobs", "4", "--nodelist", "N.1", "--pointlist",
       "P", "--bbslist", "WWIVnet=B", "A.DAT"},
      {"-fcsv", "-oout.csv", "-j4", "--nodelist", "N.1", "--pointlist=P", "--bbslist", "WWIVnet=B",
       "A.DAT"},
      {"-f", "csv", "-o", "out.csv", "-j", "4", "--nodelist=N.1", "--pointlist", "P",
       "--bbslist=WWIVnet=B", "A.DAT"},
  };
  for (const std::vector<const char*>& words : spellings) {
    SCOPED_TRACE(::testing::PrintToString(words));
    Command command = parse(words);
    ASSERT_EQ(command.action, Action::kList) << command.problem;
    EXPECT_EQ(command.list.format, ListFormat::kCsv);
    EXPECT_EQ(command.list.output, "out.csv");
    EXPECT_EQ(command.list.jobs, 4u);
    EXPECT_EQ(command.list.areas, std::vector<std::string>{"A.DAT"});
    // Must hold before the elements are indexed, so it is an ASSERT. The three lists share one
    // vector although they come from three different options.
    ASSERT_EQ(command.node_lists.size(), 3u);
    EXPECT_EQ(command.node_lists[0].kind, ListKind::kNodelist);
    EXPECT_EQ(command.node_lists[0].file, "N.1");
    EXPECT_EQ(command.node_lists[1].kind, ListKind::kPointlist);
    EXPECT_EQ(command.node_lists[1].file, "P");
    EXPECT_EQ(command.node_lists[2].kind, ListKind::kBbsList);
    // The value WWIVnet=B is split at its "=": the part before it selects the network and the part
    // after it is the file.
    EXPECT_EQ(command.node_lists[2].network, Network::kWwivNet);
    EXPECT_EQ(command.node_lists[2].file, "B");
  }
  // The next word is the value whatever it looks like, as getopt_long takes it.
  Command classic = parse({"--nodelist", "AREA1.DAT"});
  // The only word that looks like an area went to --nodelist, so the classic run is left with an
  // empty argument, which is no usage error.
  EXPECT_EQ(classic.action, Action::kRun);
  EXPECT_EQ(classic.argument, "");
  ASSERT_EQ(classic.node_lists.size(), 1u);
  EXPECT_EQ(classic.node_lists[0].file, "AREA1.DAT");
}

TEST(CommandLine, WrongNodeListOptionsNameTheValueAndWhatItMayBe) {
  // Two kinds of mistake are told apart. A name before the "=" that is unknown, or whose network
  // has no BBS list, is named in the message. A value without "=", or with nothing before it, gets
  // the expected form instead: in --bbslist==F the first "=" ends the option's name, so the value
  // is "=F" and its network is empty.
  const std::pair<std::vector<const char*>, std::string> cases[] = {
      {{"A.DAT", "--nodelist"}, "option '--nodelist' needs a value (see quorvane --help)"},
      {{"A.DAT", "--bbslist"}, "option '--bbslist' needs a value (see quorvane --help)"},
      {{"--bbslist=FidoNet=F", "A.DAT"},
       "FidoNet: not a network with a BBS list (VirtualNET, WWIVnet or WWIVlink)"},
      {{"--bbslist", "Fido=F", "A.DAT"},
       "Fido: not a network with a BBS list (VirtualNET, WWIVnet or WWIVlink)"},
      {{"--bbslist=F", "A.DAT"},
       "--bbslist needs NETWORK=FILE, NETWORK one of VirtualNET, WWIVnet, WWIVlink"},
      {{"--bbslist==F", "A.DAT"},
       "--bbslist needs NETWORK=FILE, NETWORK one of VirtualNET, WWIVnet, WWIVlink"},
  };
  for (const auto& [words, problem] : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    Command command = parse(words);
    EXPECT_EQ(command.action, Action::kUsageError);
    EXPECT_EQ(command.problem, problem);
  }
}

// Which wrong command lines are a list run's (their usage on standard error alone) and which
// the classic run's (its two lines on standard output).
// --history and --no-record, for the classic run and list runs alike; --history's value is
// the next word whatever it looks like.
TEST(CommandLine, HistoryOptionsGoWithEitherRun) {
  struct Case {
    std::vector<const char*> words;
    Action action;
    std::string file;
    // Compared only for command lines that are accepted; in the refused rows the true is just a
    // filler.
    bool record;
    std::string problem;
  };
  // In the second row --history takes A.DAT as its file, which leaves B.DAT as the only area.
  // --no-record is refused without --history, since there is then no history to leave alone.
  const Case cases[] = {
      {{"--history=h.db", "A.DAT"}, Action::kRun, "h.db", true, ""},
      {{"--history", "A.DAT", "--no-record", "-f", "tsv", "B.DAT"},
       Action::kList,
       "A.DAT",
       false,
       ""},
      {{"-f", "json", "A.DAT", "B.DAT", "--history=h.db"}, Action::kList, "h.db", true, ""},
      {{"--no-record", "A.DAT"},
       Action::kUsageError,
       "",
       true,
       "--no-record is for --history=FILE"},
      {{"A.DAT", "--history"},
       Action::kUsageError,
       "",
       true,
       "option '--history' needs a value (see quorvane --help)"},
      {{"--history=", "A.DAT"},
       Action::kUsageError,
       "",
       true,
       "--history needs the history's file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    Command command = parse(c.words);
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.problem, c.problem);
    EXPECT_EQ(command.history.file, c.file);
    // A refused command line runs nothing, so whether --no-record had already been noted is left
    // open.
    if (c.action != Action::kUsageError) {
      EXPECT_EQ(command.history.record, c.record);
    }
  }
  // Its value is no area: the classic run still has one, and a list run is not asked for.
  Command classic = parse({"--history", "B.DAT", "A.DAT"});
  EXPECT_EQ(classic.action, Action::kRun);
  EXPECT_EQ(classic.argument, "A.DAT");
}

TEST(CommandLine, AWrongCommandLineIsAListRunsWhenItAsksForOne) {
  // A list option makes the request a list run's even when its value is missing or another option
  // is wrong, and so do two areas without any option. Node list and history options do not count,
  // nor do their values: in --history A.DAT --bogus B.DAT there is one area, so the error is the
  // classic run's.
  const std::pair<std::vector<const char*>, bool> cases[] = {
      {{"--format=JSON", "A.DAT", "B.DAT"}, true},
      {{"--bogus", "-f", "tsv", "A.DAT"}, true},
      {{"-o"}, true},
      {{"-j", "2", "A.DAT"}, true},
      {{"-oA.DAT"}, true},
      {{"A.DAT", "B.DAT"}, true},
      {{"--nodelist", "N.1", "--bogus", "A.DAT"}, false},
      {{"--bogus", "A.DAT"}, false},
      {{"--bbslist=Fido=F", "A.DAT"}, false},
      {{"A.DAT", "--nodelist"}, false},
      {{"--history", "A.DAT", "--bogus", "B.DAT"}, false},
      {{"--no-record", "A.DAT"}, false},
  };
  for (const auto& [words, list_request] : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    Command command = parse(words);
    EXPECT_EQ(command.action, Action::kUsageError);
    EXPECT_EQ(command.list_request, list_request);
  }
}

TEST(CommandLine, VersionLineCarriesTheBuildsVersion) {
  // rfind with position 0 can match only at the start, which makes this a prefix test: 0 when the
  // line starts so, npos otherwise. What follows "3." is left free.
  EXPECT_EQ(version_line().rfind("quorvane 3.", 0), 0u) << version_line();
}

// Without --format each output is judged by its own name, and B.CSV shows that the case of the
// ending does not matter. With --format the names no longer count.
TEST(CommandLine, EachOutputTakesTheFormatOfItsNameOrOfFormat) {
  Command command = parse({"-k", "--compact", "-o", "a.json", "-o", "B.CSV", "-o", "c.tsv",
                           "--output=d.txt", "-o", "-", "A.DAT"});
  ASSERT_EQ(command.action, Action::kList) << command.problem;
  EXPECT_TRUE(command.list.keep_going);
  EXPECT_TRUE(command.list.compact);
  std::vector<ListTarget> outputs = outputs_of(command.list);
  // Guards the loop, which indexes the two five-element arrays by the number of outputs. The order
  // checked is that of the -o options.
  ASSERT_EQ(outputs.size(), 5u);
  const ListFormat formats[] = {ListFormat::kJson, ListFormat::kCsv, ListFormat::kTsv,
                                ListFormat::kReport, ListFormat::kReport};
  const char* files[] = {"a.json", "B.CSV", "c.tsv", "d.txt", "-"};
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    EXPECT_EQ(outputs[i].format, formats[i]) << i;
    EXPECT_EQ(outputs[i].file, files[i]) << i;
  }
  // With -f json even page.csv is JSON, and "page", which has no ending to go by, is accepted.
  Command given = parse({"-f", "json", "-o", "page", "-o", "page.csv", "A.DAT", "B.DAT"});
  ASSERT_EQ(given.action, Action::kList) << given.problem;
  for (const ListTarget& output : outputs_of(given.list))
    EXPECT_EQ(output.format, ListFormat::kJson);
}

}  // namespace
}  // namespace quorvane
