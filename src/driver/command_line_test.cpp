/*
 * Checks how parse_command_line turns words into a Command: the action, the argument of a plain
 * run, the settings of a list run, and the exact text of a refusal. Each test sends its words
 * through the local parse(). The two table tests trace the words of the current row, so a failure
 * shows which row it came from. Area names here are only words, and no area file is made for them.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using Action = Command::Action;

// The words are those after the program's name, so parse({}) stands for a run without arguments.
Command parse(std::vector<const char*> words) {
  return parse_command_line(words);
}

TEST(CommandLine, OptionsAreasAndTheEndOfOptions) {
  EXPECT_EQ(parse({"-h"}).action, Action::kHelp);
  // --version still counts after an area or after an option that would make a list run.
  EXPECT_EQ(parse({"AREA1.DAT", "--version"}).action, Action::kVersion);
  EXPECT_EQ(parse({"-f", "tsv", "--version"}).action, Action::kVersion);
  // The first wrong option decides, and a later --help does not hide it.
  EXPECT_EQ(parse({"--bogus", "--help"}).problem, "unknown option '--bogus' (see quorvane --help)");
  EXPECT_EQ(parse({"--help=x"}).action, Action::kUsageError);

  Command after_dashes = parse({"--", "-x.DAT"});
  EXPECT_EQ(after_dashes.action, Action::kRun);
  EXPECT_EQ(after_dashes.argument, "-x.DAT");
  // Only the first "--" ends the options; the second is then an ordinary argument.
  EXPECT_EQ(parse({"--", "--"}).argument, "--");
  // A plain run drops the blanks before the name but keeps those after it. A list run keeps both,
  // as the " A.DAT" row below shows.
  EXPECT_EQ(parse({"  X Y.DAT "}).argument, "X Y.DAT ");
  EXPECT_EQ(parse({}).argument, "");
  EXPECT_EQ(parse({""}).action, Action::kRun);
}

// Every spelling of the list options, the defaults they leave, and the later one winning.
TEST(CommandLine, ListRunsTakeFormatOutputJobsAndAreas) {
  struct Case {
    std::vector<const char*> words;
    ListFormat format;
    std::string output;
    // 0 when no -j is given; run_list then picks the number itself.
    unsigned jobs;
    std::vector<std::string> areas;
  };
  const Case cases[] = {
      {{"--format=tsv", "A.DAT", "B.DAT"}, ListFormat::kTsv, "-", 0, {"A.DAT", "B.DAT"}},
      {{"-f", "csv", "A.DAT"}, ListFormat::kCsv, "-", 0, {"A.DAT"}},
      {{"-fjson", "-j", "3", "A.DAT"}, ListFormat::kJson, "-", 3, {"A.DAT"}},
      {{"--format", "json", "--jobs=12", "A.DAT"}, ListFormat::kJson, "-", 12, {"A.DAT"}},
      {{"-o", "out.txt", "A.DAT"}, ListFormat::kReport, "out.txt", 0, {"A.DAT"}},
      {{"--output=-", "-j8", "A.DAT"}, ListFormat::kReport, "-", 8, {"A.DAT"}},
      {{"-o", "x", "-f", "tsv", "-o", "y", "--", "-A.DAT", "--help.DAT"},
       ListFormat::kTsv,
       "y",
       0,
       {"-A.DAT", "--help.DAT"}},
      {{"-f", "csv", "-f", "report", "a.dat"}, ListFormat::kReport, "-", 0, {"a.dat"}},
      {{"-f", "tsv", " A.DAT"}, ListFormat::kTsv, "-", 0, {" A.DAT"}},  // as given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    Command command = parse(c.words);
    // Leaves the whole test at the first row that is not a list run, since its list fields would
    // mean nothing; the problem text tells why.
    ASSERT_EQ(command.action, Action::kList) << command.problem;
    EXPECT_EQ(command.list.format, c.format);
    EXPECT_EQ(command.list.output, c.output);
    EXPECT_EQ(command.list.jobs, c.jobs);
    EXPECT_EQ(command.list.areas, c.areas);
  }
}

TEST(CommandLine, WrongListOptionsAndAreasAreRefusedWithWhatIsWrong) {
  // Expected when all the names end in .DAT, as a shell pattern would give them.
  const std::string several =
      " given (*.DAT gives every area it matches): name one, or list them all with "
      "--format=tsv, csv or json";
  // Expected when one of the names lacks .DAT: "My" and "Area.DAT" look like one name split at its
  // blank.
  const std::string blanks = " given (quote a name that holds blanks)";
  // "-j -1" shows that an option's value may start with a dash, and "--format=" that an empty
  // value is judged as a format, not as a missing one.
  const std::pair<std::vector<const char*>, std::string> cases[] = {
      {{"A.DAT", "B.DAT"}, "one area at a time, 2" + several},
      {{"My", "Area.DAT"}, "one area at a time, 2" + blanks},
      {{"-o", "x", "A.DAT", "B.DAT", "C.DAT"}, "the report format takes one area, 3" + several},
      {{"-f", "report", "A.DAT", "B.DAT"}, "the report format takes one area, 2" + several},
      {{"-f", "report", "A.DAT", "notes"}, "the report format takes one area, 2" + blanks},
      {{"-f", "xml", "A.DAT"}, "unknown format 'xml' (report, tsv, csv or json)"},
      {{"--format=", "A.DAT"}, "unknown format '' (report, tsv, csv or json)"},
      {{"A.DAT", "-f"}, "option '-f' needs a value (see quorvane --help)"},
      {{"A.DAT", "--jobs"}, "option '--jobs' needs a value (see quorvane --help)"},
      {{"-f", "tsv", "-j", "0", "A.DAT"}, "--jobs needs a whole number of 1 or more, not '0'"},
      {{"-f", "tsv", "-j", "2x", "A.DAT"}, "--jobs needs a whole number of 1 or more, not '2x'"},
      {{"-f", "tsv", "-j", "-1", "A.DAT"}, "--jobs needs a whole number of 1 or more, not '-1'"},
      {{"-j", "2", "A.DAT"}, "-j is for list runs: add --format=FORMAT or -o FILE"},
      {{"-o", "", "A.DAT"}, "--output needs a file name, or - for standard output"},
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

TEST(CommandLine, VersionLineCarriesTheBuildsVersion) {
  // With start position 0, rfind can match only at the front, so 0 means the line has this prefix.
  EXPECT_EQ(version_line().rfind("quorvane 3.", 0), 0u) << version_line();
}

}  // namespace
}  // namespace quorvane
