// End-to-end tests of what only the Windows build does: the command interpreter that COMSPEC
// names, and backslashes in the argument. They run on the Windows build under a runner
// (scripts/wine-tests, which removes Wine's own COMSPEC so that these tests decide it) and
// skip elsewhere.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/area_builder.h"
#include "support/binary_run.h"

namespace quorvane::testing {
namespace {

const char kInterpreter[] = "C:\\windows\\system32\\cmd.exe";

class WindowsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!under_runner()) GTEST_SKIP() << "needs the Windows build under a runner";
    AreaBuilder().network_post(1500).network_post(-2071).network_post(7).write(dir_.path(),
                                                                               "AREA1");
  }
  RunResult run(RunOptions options) {
    options.args = {"AREA1.DAT"};
    return run_in(dir_.path(), options);
  }
  std::string report() const { return read_file(dir_.file("quorvane.txt")); }
  TempDir dir_;
};

const std::string kSortedLines =
    "VirtualNET Node     7           1 Posts\n"
    "VirtualNET Node  1500           1 Posts\n"
    "WWIVlink   Node  2071           1 Posts\n";

TEST_F(WindowsRun, TheSortRunsThroughComspecLessItsLeadingBlanks) {
  RunResult r = run({.extra_env = {std::string("COMSPEC=   ") + kInterpreter}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, banner_console() + kSortedLines);
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "quorvane.txt"}));
}

TEST_F(WindowsRun, NoComspecIsFailureFiveAndLeavesTheUnsortedWorkFile) {
  RunResult r = run({.unset_env = {"COMSPEC"}});
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.output, banner_console() + "Error  5  at Address  310 \n");
  EXPECT_EQ(report(), banner_file());
  EXPECT_EQ(dir_.entries(),
            (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "quorvane.tmp", "quorvane.txt"}));
}

TEST_F(WindowsRun, AComspecThatNamesNoProgramFailsByWhatIsMissing) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\windows\\system32\\no-such-interpreter.exe", "Error  53  at Address  310 \n"},
      {"C:\\no-such-folder\\cmd.exe", "Error  76  at Address  310 \n"},
  };
  for (const auto& [comspec, line] : cases) {
    SCOPED_TRACE(comspec);
    RunResult r = run({.extra_env = {"COMSPEC=" + comspec}});
    EXPECT_EQ(r.status, std::stoi(line.substr(7, 2)));
    EXPECT_EQ(r.output, banner_console() + line);
  }
}

TEST_F(WindowsRun, TheTextFileIsCutAfterTheLastBackslash) {
  ASSERT_EQ(::mkdir(dir_.file("msg.old").c_str(), 0777), 0);
  AreaBuilder().gateway_post("x @1:2/3 Fido\r").write(dir_.file("msg.old"), "AREA2");
  RunResult r = run_in(dir_.path(), {.args = {"msg.old\\AREA2.DAT"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, banner_console() + "Fido       Node 1:2/3           1 Posts\n");
}

}  // namespace
}  // namespace quorvane::testing
