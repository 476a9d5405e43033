// End-to-end tests of the run from the command line to the banner: the usage message, the
// report file, the area's files and the exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/area_builder.h"
#include "support/binary_run.h"

namespace quorvane::testing {
namespace {

const std::string kUsage =
    "*** You must run specifying the file name of the database to be examined ***\n"
    "*** by running the program as QUORVANE XXXXXXXX.DAT ***\n";

class RunTest : public ::testing::Test {
 protected:
  RunResult run(std::vector<std::string> args) { return run_in(dir_.path(), {.args = args}); }
  std::string report() const { return read_file(dir_.file("quorvane.txt")); }
  TempDir dir_;
};

TEST_F(RunTest, ArgumentsThatDoNotEndInDatGiveTheUsageAndTouchNothing) {
  write_file(dir_.file("quorvane.txt"), "left by an earlier run");
  const std::vector<std::vector<std::string>> cases = {
      {}, {"AREA1.DAT "}, {"AREA1.DATA"}, {"AREA1.TXT"}, {"DAT"}, {"AREA1.DAT", ""}};
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    RunResult r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, kUsage);
    EXPECT_EQ(report(), "left by an earlier run");
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"quorvane.txt"});
  }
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

TEST_F(RunTest, WordsAreJoinedWithBlanksAndLeadingBlanksDropped) {
  AreaBuilder().network_post(5).write(dir_.path(), "X Y");
  RunResult r = run({"   X", "Y.DAT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("VirtualNET Node     5"), std::string::npos);
}

TEST_F(RunTest, FileNamesMatchIgnoringLetterCaseWhenNoExactNameExists) {
  AreaBuilder area;
  area.gateway_post("x @1:2/3 Fido\r");
  write_file(dir_.file("AREA1.DAT"), area.header());
  write_file(dir_.file("AREA1.BIN"), area.text());
  RunResult r = run({"area1.dat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(report().find("Fido       Node 1:2/3"), std::string::npos);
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

// A missing file is a failure and nothing is created; the banner is already in the report.
TEST_F(RunTest, MissingAreaFilesFailWithoutCreatingThem) {
  struct Case {
    std::string argument;
    bool header, text;
    std::string line;
  };
  const Case cases[] = {
      {"AREA1.DAT", false, true, "Error  53  at Address  110 \n"},
      {"AREA1.DAT", true, false, "Error  53  at Address  111 \n"},
      {"nodir/AREA1.DAT", false, false, "Error  76  at Address  110 \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    TempDir dir;
    if (c.header) write_file(dir.file("AREA1.DAT"), "");
    if (c.text) write_file(dir.file("AREA1.bin"), "");
    auto before = dir.entries();
    RunResult r = run_in(dir.path(), {.args = {c.argument}});
    EXPECT_EQ(r.status, std::stoi(c.line.substr(7, 2)));
    EXPECT_EQ(r.output, banner_console() + c.line);
    EXPECT_EQ(read_file(dir.file("quorvane.txt")), banner_file());
    before.push_back("quorvane.txt");
    std::sort(before.begin(), before.end());
    EXPECT_EQ(dir.entries(), before);
  }
}

TEST_F(RunTest, ReadOnlyAreaIsReadAndADirectoryIsRefused) {
  AreaBuilder().network_post(42).write(dir_.path(), "AREA1");
  ASSERT_EQ(::chmod(dir_.file("AREA1.DAT").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir_.file("AREA1.bin").c_str(), 0444), 0);
  RunResult r = run({"AREA1.DAT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("VirtualNET Node    42           1 Posts"), std::string::npos);

  ASSERT_EQ(::mkdir(dir_.file("AREA2.DAT").c_str(), 0777), 0);
  r = run({"AREA2.DAT"});
  EXPECT_EQ(r.status, 75);
  EXPECT_EQ(r.output, banner_console() + "Error  75  at Address  110 \n");
}

TEST_F(RunTest, FullDiskForTheReportFileIsFailure61AfterTheBannerIsShown) {
  AreaBuilder().write(dir_.path(), "AREA1");
  ASSERT_EQ(::symlink("/dev/full", dir_.file("quorvane.txt").c_str()), 0);
  RunResult r = run({"AREA1.DAT"});
  EXPECT_EQ(r.status, 61);
  EXPECT_EQ(r.output, banner_console() + "Error  61  at Address  101 \n");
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
  EXPECT_EQ(r.output, "Error  75  at Address  100 \n");
  EXPECT_EQ(report(), "kept");
}

}  // namespace
}  // namespace quorvane::testing
