// End-to-end tests of what only the Windows build does: the command interpreter that COMSPEC
// names, backslashes in the argument, the console window and the stop key. They run on the Windows
// build under a runner (scripts/wine-tests, which removes Wine's own COMSPEC so that these tests
// decide it) and skip elsewhere.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/failure_line.h"

namespace quorvane::testing {
namespace {

using testing::failure_line;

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

// The Windows build keeps no history: --history is a usage error in either kind of run, and
// nothing is read or written (the area named does not exist: 53 had it been looked for).
TEST_F(WindowsRun, HistoryIsAUsageErrorThatTouchesNothing) {
  const std::vector<std::string> before = dir_.entries();
  const std::string problem =
      "quorvane: --history: this build keeps no history (it was built without SQLite)\n"
      "quorvane: usage: quorvane AREA.DAT, or quorvane --format=FORMAT [-o FILE] AREA.DAT... "
      "(see quorvane --help)\n";
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--history=h.db", "-o", "list.tsv", "MISSING.DAT"},
        std::vector<std::string>{"--history=h.db", "--no-record", "-f", "json", "AREA1.DAT"},
        std::vector<std::string>{"--history=h.db", "MISSING.DAT"}}) {
    SCOPED_TRACE(args.back());
    RunResult r = run_in(dir_.path(), {.args = args});
    EXPECT_EQ(r.status, 2) << r.errors;
    EXPECT_EQ(r.errors, problem);
    EXPECT_EQ(dir_.entries(), before);
  }
}

TEST_F(WindowsRun, TheSortRunsThroughComspecLessItsLeadingBlanks) {
  RunResult r = run({.extra_env = {std::string("COMSPEC=   ") + kInterpreter}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, banner_console() + kSortedLines);
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "quorvane.txt"}));
}

TEST_F(WindowsRun, NoComspecIsFailureFiveAndLeavesTheUnsortedWorkFile) {
  RunResult r = run({.unset_env = {"COMSPEC"}});
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.output, banner_console() + failure_line(5, 310));
  EXPECT_EQ(report(), banner_file());
  EXPECT_EQ(dir_.entries(),
            (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "quorvane.tmp", "quorvane.txt"}));
}

TEST_F(WindowsRun, AComspecThatNamesNoProgramFailsByWhatIsMissing) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\windows\\system32\\no-such-interpreter.exe", failure_line(53, 310)},
      {"C:\\no-such-folder\\cmd.exe", failure_line(76, 310)},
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

struct TerminalRun {
  std::string bytes;  // what the terminal received
  int status = -1;    // exit status, -1 when it did not end by itself within the time
};

/// Runs the program on a terminal `width` columns wide, the way the runner shows its console
/// window there (Wine draws its console on the terminal it runs on). With `comspec`, that is
/// the command interpreter; with `stop`, Ctrl+C is typed every half second once the banner
/// has been shown, until the program ends.
TerminalRun through_terminal(const std::string& dir, int width, const std::string& comspec = {},
                             bool stop = false) {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = static_cast<unsigned short>(width);
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    ::setenv("LC_ALL", "C.UTF-8", 1);  // the terminal's character set
    if (!comspec.empty()) ::setenv("COMSPEC", comspec.c_str(), 1);
    if (::chdir(dir.c_str()) != 0) fail_setup_on_output(126, "cannot enter " + dir);
    std::string runner = test_runner(), binary = test_binary(), arg = "AREA1.DAT";
    char* argv[] = {runner.data(), binary.data(), arg.data(), nullptr};
    ::execvp(argv[0], argv);
    fail_setup_on_output(127, "cannot start " + runner);
  }
  TerminalRun run;
  if (pid < 0) return run;
  const std::string banner_end = "WWIVlink 2732";
  char chunk[4096];
  int ticks = 0;
  for (; ticks < 120;) {  // a minute at most
    pollfd p{master, POLLIN, 0};
    int ready = ::poll(&p, 1, 500);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      ++ticks;
      if (stop && run.bytes.find(banner_end) != std::string::npos)
        (void)!::write(master, "\x03", 1);
      continue;
    }
    ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the terminal's other side closed: the program is ending
    run.bytes.append(chunk, static_cast<std::size_t>(n));
  }
  // The terminal's other side may close a moment before the program has ended: the rest of
  // the minute is left for that.
  int wait_status = 0;
  pid_t ended = 0;
  for (; (ended = ::waitpid(pid, &wait_status, WNOHANG)) == 0 && ticks < 120; ++ticks) {
    ::usleep(500000);
  }
  if (ended != pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &wait_status, 0);
    ::close(master);
    return run;
  }
  ::close(master);
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return run;
}

/// `path` as Wine names it on its drive Z:, the root of the Linux file system.
std::string windows_path(std::string path) {
  for (char& c : path) c = c == '/' ? '\\' : c;
  return "Z:" + path;
}

TEST_F(WindowsRun, TheConsoleWindowIsClearedAndShowsCodePage437Glyphs) {
  AreaBuilder().gateway_post("x @1:2/\x82\x1b[31m Fido\r").write(dir_.path(), "AREA1");
  TerminalRun run = through_terminal(dir_.path(), 80);
  const std::string& bytes = run.bytes;
  EXPECT_EQ(run.status, 0);
  std::size_t clear = bytes.find("\x1b[2J"), title = bytes.find("Quorvane List Utility");
  EXPECT_NE(clear, std::string::npos);
  EXPECT_LT(clear, title);
  EXPECT_NE(bytes.find("Node 1:2/\u00e9\u2190[31m"), std::string::npos);  // é and ← for 130 and 27
  EXPECT_EQ(bytes.find("\x1b[31m"), std::string::npos);  // the message's own escape never acts
}

// The command interpreter here is the line sorter, which waits for the terminal's input, so
// Ctrl+C comes while it runs: it ends the sorter, which reports that with the exit code of a
// program Ctrl+C ended, and the program stops as soon as the sort has ended, whenever its own
// note of the key comes (Windows notes it on a thread of its own, which may run a moment after
// the sort has ended). The run ends as a stop: status 130, no failure line, the report holding
// the banner alone, and both work files left behind, as a stop during the sort leaves them
// (quorvane.tmo as the run made it for the sort, empty).
TEST_F(WindowsRun, CtrlCWhileTheSortRunsEndsTheRunAsAStopWithStatus130) {
  std::string binary = test_binary();
  std::string sorter = windows_path(binary.substr(0, binary.find_last_of('/')) + "/sort.exe");
  TerminalRun run = through_terminal(dir_.path(), 80, sorter, true);
  EXPECT_EQ(run.status, 130);
  EXPECT_NE(run.bytes.find("WWIVlink 2732"), std::string::npos);
  EXPECT_EQ(run.bytes.find("Error"), std::string::npos);
  EXPECT_EQ(report(), banner_file());
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "quorvane.tmo",
                                                      "quorvane.tmp", "quorvane.txt"}));
  EXPECT_EQ(read_file(dir_.file("quorvane.tmo")), "");
}

// A list run's output file named with backslashes: the new file is made in that directory
// and MoveFileExW puts it over the one there, leaving nothing else behind.
TEST_F(WindowsRun, AListRunReplacesItsFileWhereBackslashesNameIt) {
  ASSERT_EQ(::mkdir(dir_.file("web").c_str(), 0755), 0);
  write_file(dir_.file("web/list.tsv"), "the last good list\n");
  RunResult r = run_in(dir_.path(), {.args = {"-f", "tsv", "-o", "web\\list.tsv", "AREA1.DAT"}});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output + r.errors, "");
  EXPECT_EQ(read_file(dir_.file("web/list.tsv")),
            "area\tnetwork\tnode\tposts\tvia\taddress\n"
            "AREA1.DAT\tVirtualNET\t7\t1\tnetwork\t@7.VirtualNET\n"
            "AREA1.DAT\tVirtualNET\t1500\t1\tnetwork\t@1500.VirtualNET\n"
            "AREA1.DAT\tWWIVlink\t2071\t1\tnetwork\t@2071.WWIVlink\n");
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "web"}));
  std::vector<std::string> in_web;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.file("web")))
    in_web.push_back(entry.path().filename().string());
  EXPECT_EQ(in_web, std::vector<std::string>{"list.tsv"});
}

// A new file that a killed list run left behind (its maker no longer running: no process has
// that number) goes with the next list run on the same file; names of another file or of
// another form stay.
TEST_F(WindowsRun, AListRunRemovesTheNewFilesOfKilledRuns) {
  const std::map<std::string, std::string> kept = {
      {".other.tsv.quorvane-4000000-0.tmp", "o"},
      {".list.tsv.quorvane-4000000-x.tmp", "x"},
  };
  for (const auto& [name, bytes] : kept) write_file(dir_.file(name), bytes);
  write_file(dir_.file(".list.tsv.quorvane-4000000-0.tmp"), "half a list");
  write_file(dir_.file(".list.tsv.quorvane-4000004-12.tmp"), "another half");
  RunResult r = run_in(dir_.path(), {.args = {"-f", "tsv", "-o", "list.tsv", "AREA1.DAT"}});
  EXPECT_EQ(r.status, 0) << r.errors;
  std::vector<std::string> expected = {".list.tsv.quorvane-4000000-x.tmp",
                                       ".other.tsv.quorvane-4000000-0.tmp", "AREA1.DAT",
                                       "AREA1.bin", "list.tsv"};
  EXPECT_EQ(dir_.entries(), expected);
}

}  // namespace
}  // namespace quorvane::testing
