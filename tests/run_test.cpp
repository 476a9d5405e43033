// End-to-end tests of the run from the command line to the banner: the options, the usage
// message, the report file, the area's files, the diagnostics and the exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/failure_line.h"

namespace quorvane::testing {
namespace {

using testing::failure_line;

const std::string kUsage =
    "*** You must run specifying the file name of the database to be examined ***\n"
    "*** by running the program as QUORVANE XXXXXXXX.DAT ***\n";
const std::string kUsageError =
    "quorvane: usage: quorvane AREA.DAT, or quorvane --format=FORMAT [-o FILE] AREA.DAT... (see "
    "quorvane --help)\n";

// The diagnostic of a report file that may not be made in `dir`, the directory named.
std::string report_refused_in(const std::string& dir) {
  return "quorvane: quorvane.txt: access denied; the report is written to the current "
         "directory, " +
         std::filesystem::canonical(dir).string() + " (error 75 at 100)\n";
}

class RunTest : public ::testing::Test {
 protected:
  RunResult run(std::vector<std::string> args) { return run_in(dir_.path(), {.args = args}); }
  std::string report() const { return read_file(dir_.file("quorvane.txt")); }
  TempDir dir_;
};

// The usage diagnostic says what is wrong with the name: a directory, or a name that does not
// end in .DAT; no name at all gets the usage line alone.
TEST_F(RunTest, ArgumentsThatDoNotEndInDatGiveTheUsageAndTouchNothing) {
  write_file(dir_.file("quorvane.txt"), "left by an earlier run");
  ASSERT_EQ(::mkdir(dir_.file("msgs").c_str(), 0777), 0);
  const std::string must_end = ": the name must end in .DAT\n";
  const std::string directory = ": is a directory, name the area's .DAT file\n";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, ""},
      {{""}, ""},
      {{"AREA1"}, "quorvane: AREA1" + must_end},
      {{"AREA1.DAT "}, "quorvane: AREA1.DAT " + must_end},
      {{"AREA1.DATA"}, "quorvane: AREA1.DATA" + must_end},
      {{"AREA1.TXT"}, "quorvane: AREA1.TXT" + must_end},
      {{"DAT"}, "quorvane: DAT" + must_end},
      {{"--", "AREA1.TXT"}, "quorvane: AREA1.TXT" + must_end},
      {{"AREA\x1b[2J1"}, "quorvane: AREA?[2J1" + must_end},
      {{"msgs"}, "quorvane: msgs" + directory},
      {{"msgs/"}, "quorvane: msgs/" + directory},
      {{"."}, "quorvane: ." + directory},
  };
  for (const auto& [args, problem] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    RunResult r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, kUsage);
    EXPECT_EQ(r.errors, problem + kUsageError);
    EXPECT_EQ(report(), "left by an earlier run");
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"msgs", "quorvane.txt"}));
  }
}

// Standard error on the same pipe as the console (2>&1, a cron job's mail): the failure
// line comes before the diagnostic, and the banner before what the sort itself says.
TEST_F(RunTest, OnOneStreamTheFailureLineComesBeforeTheDiagnostic) {
  auto merged = [] {
    if (::dup2(1, 2) != 2) fail_setup(124, "cannot put standard error on standard output");
  };
  RunResult r = run_in(dir_.path(), {.args = {"NOPE.DAT"}, .in_child = merged});
  EXPECT_EQ(r.status, 53);
  EXPECT_EQ(r.output,
            failure_line(53, 110) + "quorvane: NOPE.DAT: no such file (error 53 at 110)\n");

  if (under_runner()) return;  // the Windows build's sort is the command interpreter's
  TempDir bin;
  write_script(bin.file("sort"), "echo 'sort: cannot read: -: Input/output error' >&2\nexit 2\n");
  AreaBuilder().network_post(5).write(dir_.path(), "AREA1");
  r = run_in(dir_.path(), {.args = {"AREA1.DAT"},
                           .extra_env = {"PATH=" + bin.path() + ":" + std::getenv("PATH")},
                           .in_child = merged});
  EXPECT_EQ(r.status, 69);
  EXPECT_EQ(r.output, banner_console() + "sort: cannot read: -: Input/output error\n" +
                          failure_line(69, 310) +
                          "quorvane: sort: the sort failed (error 69 at 310)\n");
}

TEST_F(RunTest, NoUsageRunCreatesNoReportFile) {
  RunResult r = run({});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(dir_.entries().empty());
}

TEST_F(RunTest, AnEmptyAreaGivesTheBannerAloneOnTheConsoleAndInTheReport) {
  AreaBuilder().write(dir_.path(), "AREA1");
  write_file(dir_.file("quorvane.txt"), std::string(5000, 'x'));  // emptied first
  RunResult r = run({"AREA1.DAT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, banner_console());
  EXPECT_EQ(report(), banner_file());
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "quorvane.txt"}));
}

TEST_F(RunTest, OneArgumentHoldingBlanksIsOneNameLessItsLeadingBlanks) {
  AreaBuilder().network_post(5).write(dir_.path(), "X Y");
  RunResult r = run({"   X Y.DAT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("VirtualNET Node     5"), std::string::npos);
  EXPECT_EQ(r.errors, "");
}

// Help and version end at once with status 0; a wrong option or a second area is refused
// with the usage message and a diagnostic. None of them creates or changes a file.
TEST_F(RunTest, OptionsAndAreasOnTheCommandLine) {
  AreaBuilder().network_post(5).write(dir_.path(), "AREA1");
  write_file(dir_.file("quorvane.txt"), "left by an earlier run");
  const std::string help_start = "Usage: quorvane AREA.DAT\n";
  const std::string version = "quorvane " QUORVANE_VERSION "\n";
  // Words that do not all name a header file: likely one name with blanks, split.
  const std::string one_area =
      "quorvane: one area at a time, 2 given (quote a name that holds blanks)\n" + kUsageError;
  // Words that each name one, as the shell expands *.DAT.
  auto pattern = [](int n) {
    return "quorvane: one area at a time, " + std::to_string(n) +
           " given (*.DAT gives every area it matches): name one, or list them all with "
           "--format=tsv, csv or json\n" +
           kUsageError;
  };
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string output;  // for help, how it starts
    std::string errors;
  };
  const Case cases[] = {
      {{"--help"}, 0, help_start, ""},
      {{"-h"}, 0, help_start, ""},
      {{"AREA1.DAT", "--help"}, 0, help_start, ""},
      {{"--version"}, 0, version, ""},
      {{"-V"}, 0, version, ""},
      {{"--version", "--help"}, 0, version, ""},
      {{"--frobnicate"},
       2,
       kUsage,
       "quorvane: unknown option '--frobnicate' (see quorvane --help)\n" + kUsageError},
      {{"-x", "AREA1.DAT"},
       2,
       kUsage,
       "quorvane: unknown option '-x' (see quorvane --help)\n" + kUsageError},
      {{"-"}, 2, kUsage, "quorvane: unknown option '-' (see quorvane --help)\n" + kUsageError},
      {{"AREA1.DAT", "AREA2.DAT"}, 2, "", pattern(2)},
      {{"AREA1.DAT", "area2.dat", "AREA3.Dat"}, 2, "", pattern(3)},
      {{"--", "-X.DAT", "AREA1.DAT"}, 2, "", pattern(2)},
      {{"My", "Area.DAT"}, 2, kUsage, one_area},
      {{"AREA1.DAT", ""}, 2, kUsage, one_area},
      {{"--", "AREA1.DAT", "--help"}, 2, kUsage, one_area},
  };
  const auto before = dir_.contents();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    if (c.output == help_start) {
      EXPECT_TRUE(r.output.starts_with(help_start)) << r.output;
      EXPECT_NE(r.output.find("quorvane.txt"), std::string::npos);
      EXPECT_NE(r.output.find("man -l build/release/quorvane.1"), std::string::npos);
    } else {
      EXPECT_EQ(r.output, c.output);
    }
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(dir_.contents(), before);
  }
}

// A control byte of a name or an option reaches standard error as "?": a name cannot send
// the terminal an escape sequence, or start a line that reads as another message.
TEST_F(RunTest, ControlBytesOfANameOrOptionReachStandardErrorMasked) {
  if (under_runner()) GTEST_SKIP() << "arguments of any byte but NUL, as POSIX passes them";
  const auto before = dir_.contents();
  RunResult r = run({"--\x1b[5mblink"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors,
            "quorvane: unknown option '--?[5mblink' (see quorvane --help)\n" + kUsageError);
  r = run({"\x1b]0;title\x07X\nquorvane: a line of its own (error 0 at 0)\nY.DAT"});
  EXPECT_EQ(r.status, 53);
  EXPECT_EQ(r.output, failure_line(53, 110));
  EXPECT_EQ(r.errors,
            "quorvane: ?]0;title?X?quorvane: a line of its own (error 0 at 0)?Y.DAT: no such "
            "file (error 53 at 110)\n");
  EXPECT_EQ(dir_.contents(), before);
}

TEST_F(RunTest, AfterTwoDashesANameMayBeginWithADash) {
  AreaBuilder().network_post(5).write(dir_.path(), "--odd");
  RunResult r = run({"--", "--odd.DAT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_NE(report().find("VirtualNET Node     5"), std::string::npos);
}

TEST_F(RunTest, FileNamesMatchIgnoringLetterCaseWhenNoExactNameExists) {
  AreaBuilder area;
  area.gateway_post("x @1:2/3 Fido\r");
  write_file(dir_.file("AREA1.DAT"), area.header());
  write_file(dir_.file("AREA1.BIN"), area.text());
  RunResult r = run({"area1.dat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(report().find("Fido       Node 1:2/3"), std::string::npos);

  // In another directory the match is looked for there, not in the current one.
  ASSERT_EQ(::mkdir(dir_.file("msgs").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(dir_.file("run").c_str(), 0777), 0);
  AreaBuilder other;
  other.gateway_post("x @4:5/6 Fido\r");
  write_file(dir_.file("msgs/AREA1.DAT"), other.header());
  write_file(dir_.file("msgs/AREA1.BIN"), other.text());
  write_file(dir_.file("run/AREA1.BIN"), area.text());
  r = run_in(dir_.file("run"), {.args = {"../msgs/AREA1.DAT"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(read_file(dir_.file("run/quorvane.txt")).find("Fido       Node 4:5/6"),
            std::string::npos);
}

TEST_F(RunTest, TextFileIsCutAtTheFirstDotOfTheLastPathComponent) {
  ASSERT_EQ(::mkdir(dir_.file("msg.old").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(dir_.file("msg.old/work").c_str(), 0777), 0);
  AreaBuilder().gateway_post("x @1:2/3 Fido\r").write(dir_.file("msg.old"), "AREA1");
  RunResult r = run_in(dir_.file("msg.old/work"), {.args = {"../AREA1.DAT"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(read_file(dir_.file("msg.old/work/quorvane.txt")).find("Node 1:2/3"),
            std::string::npos);
  // ".DAT" alone is a header file named ".DAT" beside a text file ".bin"
  AreaBuilder().network_post(-3).write(dir_.path(), "");
  r = run({".DAT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(report().find("WWIVlink   Node     3"), std::string::npos);
}

// An area file that cannot be opened fails before the report file is emptied and the banner
// shown: the last report stays as it was, and nothing is created.
TEST_F(RunTest, AnAreaThatCannotBeOpenedKeepsTheLastReport) {
  struct Case {
    std::string what;
    std::string argument;
    std::function<void(const TempDir&)> arrange;
    std::string line;
    std::string diagnostic;
    bool unprivileged = false;
    bool names_in_one_case = false;  // a file system that tells names apart by letter case
  };
  const Case cases[] = {
      {"a typo'd name",
       "AREA2.DAT",
       {},
       failure_line(53, 110),
       "quorvane: AREA2.DAT: no such file (error 53 at 110)\n"},
      {"no text file", "AREA1.DAT",
       [](const TempDir& d) { ASSERT_EQ(::unlink(d.file("AREA1.bin").c_str()), 0); },
       failure_line(53, 111), "quorvane: AREA1.bin: no such file (error 53 at 111)\n"},
      {"a missing directory",
       "nodir/AREA1.DAT",
       {},
       failure_line(76, 110),
       "quorvane: nodir/AREA1.DAT: no such directory (error 76 at 110)\n"},
      {"a directory as the header file", "AREA2.DAT",
       [](const TempDir& d) { ASSERT_EQ(::mkdir(d.file("AREA2.DAT").c_str(), 0777), 0); },
       failure_line(75, 110), "quorvane: AREA2.DAT: access denied (error 75 at 110)\n"},
      {"an unreadable header file", "AREA1.DAT",
       [](const TempDir& d) { ASSERT_EQ(::chmod(d.file("AREA1.DAT").c_str(), 0), 0); },
       failure_line(75, 110), "quorvane: AREA1.DAT: access denied (error 75 at 110)\n", true},
      {"two text files that match ignoring letter case, neither exactly", "AREA1.DAT",
       [](const TempDir& d) {
         ASSERT_EQ(::rename(d.file("AREA1.bin").c_str(), d.file("AREA1.BIN").c_str()), 0);
         write_file(d.file("area1.Bin"), read_file(d.file("AREA1.BIN")));
       },
       failure_line(53, 111), "quorvane: AREA1.bin: no such file (error 53 at 111)\n", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.unprivileged && under_runner()) continue;       // Wine runs only as the prefix's owner
    if (c.names_in_one_case && under_runner()) continue;  // Windows ignores the case
    TempDir dir;
    AreaBuilder().network_post(5).write(dir.path(), "AREA1");
    write_file(dir.file("quorvane.txt"), "yesterday's good report");
    if (c.arrange) c.arrange(dir);
    const auto before = dir.contents();
    RunOptions options{.args = {c.argument}};
    if (c.unprivileged) options.in_child = drop_root;
    RunResult r = run_in(dir.path(), options);
    if (r.status == 125) continue;  // could not become the user nobody
    EXPECT_EQ(r.status, std::stoi(c.line.substr(7, 2)));
    EXPECT_EQ(r.output, c.line);
    EXPECT_EQ(r.errors, c.diagnostic);
    EXPECT_EQ(dir.contents(), before);
  }
}

TEST_F(RunTest, AReadOnlyAreaIsRead) {
  AreaBuilder().network_post(42).write(dir_.path(), "AREA1");
  ASSERT_EQ(::chmod(dir_.file("AREA1.DAT").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir_.file("AREA1.bin").c_str(), 0444), 0);
  RunResult r = run({"AREA1.DAT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("VirtualNET Node    42           1 Posts"), std::string::npos);
}

// Even the user's own link is followed only to a regular file: a device is refused before
// anything is shown or written.
TEST_F(RunTest, AReportFileLinkedToADeviceIsFailure75BeforeTheBanner) {
  if (under_runner()) GTEST_SKIP() << "what a link to a device is under Wine is Wine's";
  AreaBuilder().write(dir_.path(), "AREA1");
  ASSERT_EQ(::symlink("/dev/full", dir_.file("quorvane.txt").c_str()), 0);
  RunResult r = run({"AREA1.DAT"});
  EXPECT_EQ(r.status, 75);
  EXPECT_EQ(r.output, failure_line(75, 100));
}

TEST_F(RunTest, ReadOnlyReportFileIsFailure75BeforeTheBanner) {
  if (under_runner()) {
    GTEST_SKIP() << "a read-only file binds only an unprivileged user, and Wine runs the "
                    "program as the prefix's owner (root here), who may write it";
  }
  AreaBuilder().network_post(1).write(dir_.path(), "AREA1");
  write_file(dir_.file("quorvane.txt"), "kept");
  ASSERT_EQ(::chmod(dir_.file("quorvane.txt").c_str(), 0444), 0);
  RunResult r = run_in(dir_.path(), {.args = {"AREA1.DAT"}, .in_child = drop_root});
  EXPECT_EQ(r.status, 75);
  EXPECT_EQ(r.output, failure_line(75, 100));
  EXPECT_EQ(r.errors, report_refused_in(dir_.path()));
  EXPECT_EQ(report(), "kept");
}

// A directory named quorvane.txt is refused (75 at 100), and the diagnostic names the
// directory the report goes to, in the system's own form (Z:\tmp\... under Wine).
TEST_F(RunTest, AReportFileThatIsADirectoryNamesTheCurrentDirectory) {
  AreaBuilder().network_post(1).write(dir_.path(), "AREA1");
  ASSERT_EQ(::mkdir(dir_.file("quorvane.txt").c_str(), 0777), 0);
  RunResult r = run({"AREA1.DAT"});
  EXPECT_EQ(r.status, 75);
  EXPECT_EQ(r.output, failure_line(75, 100));
  const std::string start =
      "quorvane: quorvane.txt: access denied; the report is written to the current directory, ";
  const std::string end = " (error 75 at 100)\n";
  ASSERT_TRUE(r.errors.starts_with(start) && r.errors.ends_with(end)) << r.errors;
  std::string directory =
      r.errors.substr(start.size(), r.errors.size() - start.size() - end.size());
  std::string canonical = std::filesystem::canonical(dir_.path()).string();
  if (under_runner()) {
    std::string name = canonical.substr(canonical.rfind('/') + 1);
    EXPECT_TRUE(directory.ends_with("\\" + name)) << directory;
  } else {
    EXPECT_EQ(directory, canonical);
  }
}

// In a directory the user may not write, the diagnostic names the directory the report goes
// to, which is where the run was started, not where the area lies.
TEST_F(RunTest, AReadOnlyDirectoryIsNamedByTheDiagnosticOfFailure75At100) {
  if (under_runner()) GTEST_SKIP() << "Wine runs the program as the prefix's owner, who may write";
  TempDir area;
  AreaBuilder().network_post(1).write(area.path(), "AREA1");
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
  RunResult r;
  try {
    r = run_in(dir_.path(), {.args = {area.file("AREA1.DAT")}, .in_child = drop_root});
  } catch (const CannotDropRoot& e) {
    GTEST_SKIP() << e.what();
  }
  ::chmod(dir_.path().c_str(), 0755);
  EXPECT_EQ(r.status, 75);
  EXPECT_EQ(r.output, failure_line(75, 100));
  EXPECT_EQ(r.errors, report_refused_in(dir_.path()));
  EXPECT_TRUE(dir_.entries().empty());
}

}  // namespace
}  // namespace quorvane::testing
