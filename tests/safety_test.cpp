// Runs in a directory that other users may write, as a root sysop runs the tool from cron:
// planted links and FIFOs under the names of the report and the work files, a `sort` that
// fails, is killed or is planted in the current directory, a text that holds a line end in
// its address, a closed standard output, too little memory, and two runs at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/failure_line.h"
#include "support/lines.h"

namespace quorvane::testing {
namespace {

using testing::failure_line;

using Contents = std::map<std::string, std::string>;

constexpr uid_t kNobody = 65534;  // and the group nogroup, 65534 too
constexpr uid_t kDaemon = 1;      // another system user, of a group of its own

const std::string kUnsorted =
    "VirtualNET Node     3           1 Posts\r\nVirtualNET Node     1           1 Posts\r\n";
const std::string kSorted =
    "VirtualNET Node     1           1 Posts\r\nVirtualNET Node     3           1 Posts\r\n";

AreaBuilder two_systems() {
  return AreaBuilder().network_post(3).network_post(1);
}

using testing::on_console;

Contents with(Contents before, const Contents& made) {
  for (const auto& [name, bytes] : made) before[name] = bytes;
  return before;
}

/// PATH with `dir` first, for a `sort` of the test's own.
std::string path_first(const std::string& dir) {
  return "PATH=" + dir + ":" + std::getenv("PATH");
}

// ---- Planted links and FIFOs ------------------------------------------------------------

struct Planted {
  std::string what;
  std::string name;    // quorvane.txt, quorvane.tmp or quorvane.tmo
  std::string kind;    // see plant()
  std::string output;  // the console
};

// Plants `kind` under `planted`, aimed at `target` where it is a link: a "link", "dangling
// link" or "hard link" of the user nobody; a "FIFO"; an "own hard link" (the running user's
// own file under a second name, as anyone may link a file of root's where the system lets
// them); a "hard link of an own link" (a second name for a symbolic link of the running
// user's); a "file of nobody" that nobody may write. True when planting it takes root.
bool needs_root(const std::string& kind) {
  return kind != "FIFO" && kind != "own hard link" && kind != "hard link of an own link";
}

void plant(const std::string& kind, const std::string& target, const std::string& planted) {
  if (kind == "hard link") {
    ASSERT_EQ(::chown(target.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::link(target.c_str(), planted.c_str()), 0);
  } else if (kind == "own hard link") {
    ASSERT_EQ(::link(target.c_str(), planted.c_str()), 0);
  } else if (kind == "hard link of an own link") {
    const std::string own_link = target + ".link";
    ASSERT_EQ(::symlink(target.c_str(), own_link.c_str()), 0);
    ASSERT_EQ(::linkat(AT_FDCWD, own_link.c_str(), AT_FDCWD, planted.c_str(), 0), 0);
  } else if (kind == "file of nobody") {
    write_file(planted, "nobody's\r\n");
    ASSERT_EQ(::chown(planted.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);
  } else if (kind == "FIFO") {
    ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0);
  } else {
    ASSERT_EQ(::symlink(target.c_str(), planted.c_str()), 0);
    ASSERT_EQ(::lchown(planted.c_str(), kNobody, kNobody), 0);
  }
}

// The work files are made (and a leftover sorted one taken away) before the last report is
// emptied: one refused leaves the last report as it was, with no banner shown, and nothing
// else made.
TEST(PlantedFiles, AreRefusedWithNothingWrittenThroughThem) {
  if (under_runner()) GTEST_SKIP() << "links and FIFOs of a POSIX file system";
  std::vector<Planted> cases;
  for (const char* kind : {"link", "dangling link", "FIFO", "hard link", "own hard link",
                           "hard link of an own link"}) {
    cases.push_back({"report file", "quorvane.txt", kind, failure_line(75, 100)});
  }
  for (const char* kind :
       {"link", "dangling link", "FIFO", "hard link", "own hard link", "file of nobody"}) {
    cases.push_back({"unsorted work file", "quorvane.tmp", kind, failure_line(75, 300)});
    cases.push_back({"sorted work file", "quorvane.tmo", kind, failure_line(75, 312)});
  }
  const bool root = ::geteuid() == 0;
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.what + ", " + c.kind);
    if (needs_root(c.kind) && !root) continue;
    TempDir dir, victims;
    two_systems().write(dir.path(), "AREA1");
    if (c.name != "quorvane.txt") write_file(dir.file("quorvane.txt"), "last report\r\n");
    write_file(victims.file("precious"), "root's own file");
    plant(c.kind, victims.file(c.kind == "dangling link" ? "new" : "precious"), dir.file(c.name));
    Contents before = dir.contents();
    RunResult r = run_in(dir.path(), {.args = {"AREA1.DAT"}});  // a hang fails by the timeout
    EXPECT_EQ(r.status, 75);
    EXPECT_EQ(r.output, c.output);
    EXPECT_EQ(dir.contents(), before);
    EXPECT_EQ(victims.contents().at("precious"), "root's own file");
    EXPECT_FALSE(victims.contents().contains("new"));
  }
  if (!root) GTEST_SKIP() << "only what the running user may plant: the rest needs root";
}

// An area file that is a symbolic link is followed only when the link is the running user's
// own or root's: one that someone else put in a directory that others may write, aimed at a
// file of the sysop's, is refused before the last report is touched, and nothing of that file
// reaches the report; so is one in a directory of its owner's, which an area named with a
// directory part can reach through a directory others may write.
TEST(PlantedFiles, AnAreaFileLinkedBySomeoneElseIsRefused) {
  if (under_runner()) GTEST_SKIP() << "links of a POSIX file system";
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes root to plant";
  struct Case {
    std::string name;
    bool directory_of_nobody;
    int location;
  };
  const Case cases[] = {
      {"AREA1.DAT", false, 110}, {"AREA1.bin", false, 111}, {"AREA1.bin", true, 111}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.directory_of_nobody ? ", in a directory of nobody's" : ""));
    TempDir dir, elsewhere;
    two_systems().write(elsewhere.path(), "AREA1");
    two_systems().write(dir.path(), "AREA1");
    write_file(dir.file("quorvane.txt"), "last report\r\n");
    ASSERT_EQ(::unlink(dir.file(c.name).c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.file(c.name).c_str(), dir.file(c.name).c_str()), 0);
    ASSERT_EQ(::lchown(dir.file(c.name).c_str(), kNobody, kNobody), 0);
    if (c.directory_of_nobody) {
      ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
    }
    RunResult r = run_in(dir.path(), {.args = {"AREA1.DAT"}});
    EXPECT_EQ(r.status, 75);
    EXPECT_EQ(r.output, failure_line(75, c.location));
    EXPECT_EQ(read_file(dir.file("quorvane.txt")), "last report\r\n");
  }
}

// A FIFO planted under an area file's name is refused at once, with the last report kept:
// opened as it comes, it would hold the run, and the stop key with it, until someone wrote.
TEST(PlantedFiles, AFifoAsAnAreaFileIsRefusedWithoutWaiting) {
  if (under_runner()) GTEST_SKIP() << "FIFOs of a POSIX file system";
  for (auto [name, location] : {std::pair{"AREA1.DAT", 110}, std::pair{"AREA1.bin", 111}}) {
    SCOPED_TRACE(name);
    TempDir dir;
    two_systems().write(dir.path(), "AREA1");
    write_file(dir.file("quorvane.txt"), "last report\r\n");
    ASSERT_EQ(::unlink(dir.file(name).c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0666), 0);
    Contents before = dir.contents();
    RunResult r = run_in(dir.path(), {.args = {"AREA1.DAT"}});  // a hang fails by the timeout
    EXPECT_EQ(r.status, 75);
    EXPECT_EQ(r.output, failure_line(75, location));
    EXPECT_EQ(dir.contents(), before);
  }
}

// Work files that an earlier run of the same user left behind, longer than this run's, are
// replaced by files made anew: nothing of theirs reaches the list.
TEST(LeftoverWorkFiles, AreReplacedBeforeTheRunWritesThem) {
  std::string stale;
  for (int i = 0; i < 10; ++i) stale += "WWIVnet    Node  9999        9999 Posts (left over)\r\n";
  for (const char* name : {"quorvane.tmp", "quorvane.tmo"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    two_systems().write(dir.path(), "AREA1");
    write_file(dir.file(name), stale);
    RunResult r = run_in(dir.path(), {.args = {"AREA1.DAT"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, banner_console() + on_console(kSorted));
    EXPECT_EQ(dir.contents(), (Contents{{"AREA1.DAT", two_systems().header()},
                                        {"AREA1.bin", two_systems().text()},
                                        {"quorvane.txt", banner_file() + kSorted}}));
  }
}

// The sysop may link the report into a web directory: an own link is followed, also when
// it is relative, and stays a link.
TEST(PlantedFiles, TheUsersOwnLinkToTheReportIsFollowed) {
  if (under_runner()) GTEST_SKIP() << "links of a POSIX file system";
  TempDir dir, web;
  two_systems().write(dir.path(), "AREA1");
  write_file(web.file("report.txt"), "last week's list, longer than this week's one, by far");
  ASSERT_EQ(::symlink(web.file("report.txt").c_str(), dir.file("quorvane.txt").c_str()), 0);
  RunResult r = run_in(dir.path(), {.args = {"AREA1.DAT"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, banner_console() + on_console(kSorted));
  EXPECT_EQ(read_file(web.file("report.txt")), banner_file() + kSorted);
  EXPECT_EQ(dir.contents().at("quorvane.txt"), "<link to " + web.file("report.txt") + ">");
}

// ---- The sort -------------------------------------------------------------------------------

struct SortCase {
  std::string what;
  std::string script;  // the `sort` first on PATH; empty for none
  std::string path;    // PATH itself, when not the script's directory before the usual one
  int status;          // -1: ended by SIGINT, as the stop key ends it
  std::string output;
  Contents made;
};

TEST(Sort, ItsEndDecidesWhetherTheListIsShown) {
  if (under_runner()) GTEST_SKIP() << "the Windows build's sort is the command interpreter's";
  const std::string banner = banner_console();
  const Contents both_stay = {
      {"quorvane.txt", banner_file()}, {"quorvane.tmp", kUnsorted}, {"quorvane.tmo", ""}};
  const SortCase cases[] = {
      {"no sort on PATH",
       "",
       "PATH=/nonexistent",
       53,
       banner + failure_line(53, 310),
       {{"quorvane.txt", banner_file()}, {"quorvane.tmp", kUnsorted}}},
      {"a sort that exits 1", "exit 1\n", "", 69, banner + failure_line(69, 310), both_stay},
      {"a sort that writes part of the lines and exits 2",
       "head -c 20\nexit 2\n",
       "",
       69,
       banner + failure_line(69, 310),
       {{"quorvane.txt", banner_file()},
        {"quorvane.tmp", kUnsorted},
        {"quorvane.tmo", kUnsorted.substr(0, 20)}}},
      {"a sort killed by SIGKILL", "kill -KILL $$\n", "", 69, banner + failure_line(69, 310),
       both_stay},
      // A sort that exits 0 is checked all the same: it gives back as many lines and bytes as
      // it was given.
      {"a sort that writes half its input and exits 0",
       "head -c 41\n",
       "",
       69,
       banner + failure_line(69, 310),
       {{"quorvane.txt", banner_file()},
        {"quorvane.tmp", kUnsorted},
        {"quorvane.tmo", kUnsorted.substr(0, 41)}}},
      {"a sort that drops the carriage returns and exits 0",
       "PATH=${PATH#*:} sort | tr -d '\\r'\n",
       "",
       69,
       banner + failure_line(69, 310),
       {{"quorvane.txt", banner_file()},
        {"quorvane.tmp", kUnsorted},
        {"quorvane.tmo",
         "VirtualNET Node     1           1 Posts\nVirtualNET Node     3           1 "
         "Posts\n"}}},
      {"a sort that adds a line of its own and exits 0",
       "PATH=${PATH#*:} sort\nprintf 'WWIVnet    Node  6666        9999 Posts\\r\\n'\n",
       "",
       69,
       banner + failure_line(69, 310),
       {{"quorvane.txt", banner_file()},
        {"quorvane.tmp", kUnsorted},
        {"quorvane.tmo", kSorted + "WWIVnet    Node  6666        9999 Posts\r\n"}}},
      {"a sort killed by SIGINT: the run stops", "kill -INT $$\n", "", -1, banner, both_stay},
  };
  // The same, whatever SIGCHLD the tool was started with: one that it inherits ignored
  // would otherwise have the system reap the sort and lose how it ended.
  for (bool child_signal_ignored : {false, true}) {
    for (const SortCase& c : cases) {
      SCOPED_TRACE(c.what + (child_signal_ignored ? ", started with SIGCHLD ignored" : ""));
      TempDir dir, bin;
      two_systems().write(dir.path(), "AREA1");
      if (!c.script.empty()) write_script(bin.file("sort"), c.script);
      Contents before = dir.contents();
      RunOptions options{.args = {"AREA1.DAT"},
                         .extra_env = {c.path.empty() ? path_first(bin.path()) : c.path}};
      if (child_signal_ignored) options.in_child = [] { std::signal(SIGCHLD, SIG_IGN); };
      RunResult r = run_in(dir.path(), options);
      if (c.status < 0) {
        EXPECT_EQ(r.signal, SIGINT);
      } else {
        EXPECT_EQ(r.status, c.status);
      }
      EXPECT_EQ(r.output, c.output);
      EXPECT_EQ(dir.contents(), with(before, c.made));
    }
  }
}

// A `sort` in the current directory, and in a directory named relative to it, is never run,
// whatever PATH says: the one in the first absolute directory is.
TEST(Sort, OneInTheCurrentDirectoryIsNeverRun) {
  if (under_runner()) GTEST_SKIP() << "the Windows build's sort is the command interpreter's";
  TempDir dir;
  two_systems().write(dir.path(), "AREA1");
  const std::string planted = "touch planted-sort-ran\nexit 0\n";
  write_script(dir.file("sort"), planted);
  ASSERT_EQ(::mkdir(dir.file("bin").c_str(), 0777), 0);
  write_script(dir.file("bin/sort"), planted);
  Contents before = dir.contents();
  RunResult r = run_in(
      dir.path(),
      {.args = {"AREA1.DAT"}, .extra_env = {std::string("PATH=.::bin:") + std::getenv("PATH")}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, banner_console() + on_console(kSorted));
  EXPECT_EQ(dir.contents(), with(before, {{"quorvane.txt", banner_file() + kSorted}}));
}

// The sort is the first executable regular file named `sort` on PATH, and it runs in the C
// locale whatever the user's, so that the lines are ordered by their bytes.
TEST(Sort, TheFirstExecutableFileOnPathRunsInTheCLocale) {
  if (under_runner()) GTEST_SKIP() << "the Windows build's sort is the command interpreter's";
  struct Case {
    std::string what;
    std::function<void(const TempDir& first)> arrange;  // what stands first on PATH
    std::vector<std::string> env{};
  };
  const Case cases[] = {
      {"a user's locale; a sort that orders by bytes only in the C locale",
       [](const TempDir& first) {
         write_script(first.file("sort"),
                      "[ \"$LC_ALL\" = C ] || exit 3\nPATH=${PATH#*:} exec sort\n");
       },
       {"LC_ALL=en_US.UTF-8", "LANG=en_US.UTF-8", "LC_COLLATE=en_US.UTF-8"}},
      {"a directory named sort",
       [](const TempDir& first) { ASSERT_EQ(::mkdir(first.file("sort").c_str(), 0777), 0); }},
      {"a file named sort that may not be run",
       [](const TempDir& first) {
         write_script(first.file("sort"), "exit 3\n");
         ASSERT_EQ(::chmod(first.file("sort").c_str(), 0644), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir, first;
    two_systems().write(dir.path(), "AREA1");
    c.arrange(first);
    Contents before = dir.contents();
    RunOptions options{.args = {"AREA1.DAT"}, .extra_env = c.env};
    options.extra_env.push_back(path_first(first.path()));
    RunResult r = run_in(dir.path(), options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, banner_console() + on_console(kSorted));
    EXPECT_EQ(dir.contents(), with(before, {{"quorvane.txt", banner_file() + kSorted}}));
  }
}

// ---- What a post holds, and what the run was started with -----------------------------------

// A line end inside a gateway address would make the sort split its line in two, the second
// wholly the poster's: the first line of a text ends at its first CR or LF.
TEST(Posts, ALineFeedInAnAddressGivesOneReportLine) {
  TempDir dir;
  AreaBuilder()
      .gateway_post("a @1:2/3\nWWIVnet    Node  9999        9999 Posts Fido\r")
      .gateway_post("b @1:2/3\r\nlater lines")
      .write(dir.path(), "AREA1");
  RunResult r = run_in(dir.path(), {.args = {"AREA1.DAT"}});
  EXPECT_EQ(r.status, 0);
  const std::string line = "Fido       Node 1:2/3           2 Posts\r\n";
  EXPECT_EQ(r.output, banner_console() + on_console(line));
  EXPECT_EQ(read_file(dir.file("quorvane.txt")), banner_file() + line);
}

// A shell starts its background jobs with SIGINT ignored: a Ctrl+C meant for its foreground
// job, which reaches the whole process group, must not stop them. Sent to the run and to its
// sort meanwhile, it changes nothing: the list is complete.
TEST(StandardStreams, ASigintIgnoredAtTheStartStaysIgnoredForTheRunAndTheSort) {
  if (under_runner()) GTEST_SKIP() << "POSIX signals";
  TempDir dir, bin;
  two_systems().write(dir.path(), "AREA1");
  write_script(bin.file("sort"), "kill -INT $PPID $$\nPATH=${PATH#*:} exec sort\n");
  RunResult r = run_in(dir.path(), {.args = {"AREA1.DAT"},
                                    .extra_env = {path_first(bin.path())},
                                    .in_child = [] { std::signal(SIGINT, SIG_IGN); }});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, banner_console() + on_console(kSorted));
  EXPECT_EQ(dir.contents(), (Contents{{"AREA1.DAT", two_systems().header()},
                                      {"AREA1.bin", two_systems().text()},
                                      {"quorvane.txt", banner_file() + kSorted}}));
}

// Started with standard output closed, the report file would get descriptor 1 and the
// console's lines would land in it.
TEST(StandardStreams, AClosedStandardOutputKeepsTheConsoleOutOfTheReport) {
  if (under_runner()) GTEST_SKIP() << "the runner itself needs its standard output";
  TempDir dir;
  two_systems().write(dir.path(), "AREA1");
  RunResult r = run_in(dir.path(), {.args = {"AREA1.DAT"}, .in_child = [] {
                                      ::close(1);
                                      ::close(0);
                                    }});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(dir.contents(), (Contents{{"AREA1.DAT", two_systems().header()},
                                      {"AREA1.bin", two_systems().text()},
                                      {"quorvane.txt", banner_file() + kSorted}}));
}

// Address-space limits from one at which the program cannot even start up (the loader fails,
// or nothing is shown at all) to one at which it completes: in between, an allocation is
// refused, and every such run ends as failure 7 with its failure line, never by terminate's
// abort: at 900, or at 310 when it is the sort's start that finds no room.
TEST(Memory, ARefusedAllocationIsFailureSevenWithItsLine) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
  if (under_runner()) GTEST_SKIP() << "a limit would bind the runner itself";
  TempDir dir;
  AreaBuilder area;
  for (int code = 0; code < 5000; ++code) area.network_post(static_cast<std::int16_t>(code));
  area.write(dir.path(), "AREA1");
  int refused = 0;
  bool completed = false;
  for (rlim_t limit = rlim_t{1} << 20; !completed && limit < (rlim_t{512} << 20);
       limit += rlim_t{64} << 10) {
    RunResult r = run_in(dir.path(), {.args = {"AREA1.DAT"}, .in_child = [limit] {
                                        rlimit l{limit, limit};
                                        if (::setrlimit(RLIMIT_AS, &l) != 0)
                                          fail_setup(124, "cannot limit the address space");
                                      }});
    SCOPED_TRACE(limit);
    ASSERT_NE(r.signal, SIGABRT) << "terminate";
    if (r.status == 0) completed = true;
    if (r.output.empty()) continue;  // not started up
    EXPECT_TRUE(r.status == 0 || r.status == 7) << r.status << " " << r.signal;
    if (r.status != 7) continue;
    ++refused;
    // Refused in the run's own allocations (no file to name), or in starting the sort.
    const bool at_sort = r.errors.find("at 310)") != std::string::npos;
    const std::string line = failure_line(7, at_sort ? 310 : 900);
    ASSERT_GE(r.output.size(), line.size());
    EXPECT_EQ(r.output.substr(r.output.size() - line.size()), line);
    EXPECT_EQ(r.errors,
              at_sort ? "quorvane: sort: not enough memory to start the sort (error 7 at 310)\n"
                      : "quorvane: not enough memory (error 7 at 900)\n");
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(refused, 0);
}

// ---- Two runs in one directory ------------------------------------------------------------

const std::string kWaiting =
    "quorvane: quorvane.txt is locked by another process; waiting up to 60 seconds for it\n";

// The first run's sort takes a while; the second run starts meanwhile, says once that it
// waits for the report file, and runs when the first has ended, work files deleted and
// all. Both lists are complete.
TEST(TwoRuns, TheSecondWaitsForTheFirstAndBothComplete) {
  if (under_runner()) GTEST_SKIP() << "the Windows build's sort is the command interpreter's";
  TempDir dir, bin;
  two_systems().write(dir.path(), "AREA1");
  write_script(bin.file("sort"), "sleep 2\nPATH=${PATH#*:} exec sort\n");
  const RunOptions options{.args = {"AREA1.DAT"}, .extra_env = {path_first(bin.path())}};
  std::future<RunResult> early =
      std::async(std::launch::async, [&] { return run_in(dir.path(), options); });
  // The banner is written once the report file is locked: the first run holds the lock then,
  // and its sort takes two seconds more.
  std::string report_meanwhile;
  for (int i = 0; i < 1000 && report_meanwhile != banner_file(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    report_meanwhile = read_file(dir.file("quorvane.txt"));
  }
  RunResult second = run_in(dir.path(), options);
  RunResult first = early.get();
  for (const RunResult* r : {&first, &second}) {
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(r->output, banner_console() + on_console(kSorted));
  }
  EXPECT_EQ(report_meanwhile, banner_file());
  EXPECT_EQ(first.errors, "");
  EXPECT_EQ(second.errors, kWaiting);
  EXPECT_EQ(dir.contents(), (Contents{{"AREA1.DAT", two_systems().header()},
                                      {"AREA1.bin", two_systems().text()},
                                      {"quorvane.txt", banner_file() + kSorted}}));
}

// A run that waits for another run's report file ends at the stop key, before its banner:
// the last report stays as it was and no work file is made.
TEST(TwoRuns, TheStopKeyEndsTheWaitForTheOther) {
  if (under_runner()) GTEST_SKIP() << "a POSIX file lock";
  TempDir dir, errors;
  two_systems().write(dir.path(), "AREA1");
  write_file(dir.file("quorvane.txt"), "last report\r\n");
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  pid_t holder = ::fork();  // holds the lock for the other run, for 10 s at most
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    int fd = ::open(dir.file("quorvane.txt").c_str(), O_RDONLY);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(held[1], "x", 1) != 1) _exit(1);
    ::sleep(10);
    _exit(0);
  }
  ::close(held[1]);
  char byte;
  ASSERT_EQ(::read(held[0], &byte, 1), 1);
  ::close(held[0]);
  const std::string said = errors.file("said");
  // In the child: standard error goes to a file that a watcher reads; once the run says that
  // it waits, the watcher presses the stop key for it.
  auto stop_once_waiting = [said] {
    int out = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || ::dup2(out, 2) != 2) fail_setup(124, "cannot put standard error on a file");
    const pid_t run = ::getpid();
    if (::fork() == 0) {
      while (read_file(said).find("waiting up to") == std::string::npos) {
        if (::getppid() != run) _exit(0);  // the run ended without waiting
        ::usleep(10000);
      }
      ::kill(run, SIGINT);
      _exit(0);
    }
  };
  RunResult r = run_in(dir.path(), {.args = {"AREA1.DAT"}, .in_child = stop_once_waiting});
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(r.signal, SIGINT);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(read_file(said), kWaiting);
  EXPECT_EQ(dir.contents(), (Contents{{"AREA1.DAT", two_systems().header()},
                                      {"AREA1.bin", two_systems().text()},
                                      {"quorvane.txt", "last report\r\n"}}));
}

// ---- Another user, in a directory that others may write ---------------------------------

// The directories of a run that another user attacks: `shared`, the run's own directory,
// of root's and of the mode under test (0777, or 1777 with the sticky bit); `root_only`,
// where only root may look (0700); `nobodys`, a directory of the user nobody (0755).
struct Scene {
  TempDir shared, root_only, nobodys;
  explicit Scene(mode_t mode) {
    EXPECT_EQ(::chmod(shared.path().c_str(), mode), 0);
    EXPECT_EQ(::chmod(root_only.path().c_str(), 0700), 0);
    EXPECT_EQ(::chown(nobodys.path().c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(::chmod(nobodys.path().c_str(), 0755), 0);
  }
};

void give_to_nobody(const std::string& path) {
  ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
}

/// Makes nobody's directory one that its group may write, and plants there `name`, a link to
/// `target` of the user daemon with the directory's group (nogroup): a member of the group put
/// it there, who is neither the running user, root, nor the directory's owner.
void plant_group_members_link(const Scene& s, const std::string& target, const std::string& name) {
  EXPECT_EQ(::chmod(s.nobodys.path().c_str(), 0775), 0);
  EXPECT_EQ(::symlink(target.c_str(), s.nobodys.file(name).c_str()), 0);
  EXPECT_EQ(::lchown(s.nobodys.file(name).c_str(), kDaemon, kNobody), 0);
}

/// A process of the user nobody that holds a lock on `path` (opened read-only) until killed.
pid_t hold_lock_as_nobody(const std::string& path) {
  int held[2];
  if (::pipe(held) != 0) return -1;
  pid_t holder = ::fork();
  if (holder == 0) {
    int fd = -1;
    if (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(held[1], "x", 1) != 1) _exit(1);
    ::pause();
    _exit(0);
  }
  ::close(held[1]);
  char byte = 0;
  bool holding = holder > 0 && ::read(held[0], &byte, 1) == 1;
  ::close(held[0]);
  return holding ? holder : -1;
}

struct Intrusion {
  std::string what;
  /// Does what the other user did; gives the run's argument.
  std::function<std::string(const Scene&)> arrange;
  int location;
  bool holds_lock = false;  // nobody holds a lock on the last report meanwhile
};

// Each case ends in 75 before the last report is touched or a banner shown, whatever the
// other user did: the last report, root's own files and nobody's stay as they were.
TEST(OtherUsers, NothingTheyDoChangesWhatARootRunReadsOrWrites) {
  if (under_runner()) GTEST_SKIP() << "users, links and locks of a POSIX system";
  if (::geteuid() != 0) GTEST_SKIP() << "another user's files take root to arrange";
  const Intrusion cases[] = {
      {"nobody holds a read lock on quorvane.txt: the wait is bounded",
       [](const Scene&) { return std::string("AREA1.DAT"); }, 100, true},
      {"a directory on the way to the report link's target is swapped for nobody's link",
       [](const Scene& s) {
         // root's link quorvane.txt -> SHARED/stats/quorvane.txt; stats is nobody's link to a
         // directory only root may write
         write_file(s.root_only.file("quorvane.txt"), "root's only\r\n");
         EXPECT_EQ(::unlink(s.shared.file("quorvane.txt").c_str()), 0);
         EXPECT_EQ(::symlink(s.shared.file("stats/quorvane.txt").c_str(),
                             s.shared.file("quorvane.txt").c_str()),
                   0);
         EXPECT_EQ(::symlink(s.root_only.path().c_str(), s.shared.file("stats").c_str()), 0);
         give_to_nobody(s.shared.file("stats"));
         return std::string("AREA1.DAT");
       },
       100},
      {"nobody's empty quorvane.txt, for root to fill",
       [](const Scene& s) {
         EXPECT_EQ(::unlink(s.shared.file("quorvane.txt").c_str()), 0);
         write_file(s.shared.file("quorvane.txt"), "");
         give_to_nobody(s.shared.file("quorvane.txt"));
         return std::string("AREA1.DAT");
       },
       100},
      {"nobody's empty quorvane.tmp",
       [](const Scene& s) {
         write_file(s.shared.file("quorvane.tmp"), "");
         give_to_nobody(s.shared.file("quorvane.tmp"));
         return std::string("AREA1.DAT");
       },
       300},
      {"a directory on the way to the area is nobody's link into root's own",
       [](const Scene& s) {
         two_systems().write(s.root_only.path(), "AREA1");
         EXPECT_EQ(::symlink(s.root_only.path().c_str(), s.shared.file("msgs").c_str()), 0);
         give_to_nobody(s.shared.file("msgs"));
         return s.shared.file("msgs/AREA1.DAT");
       },
       110},
      {"a directory on the way to the area is a link into root's own, of daemon's with the group "
       "of nobody's directory that holds it",
       [](const Scene& s) {
         two_systems().write(s.root_only.path(), "AREA1");
         plant_group_members_link(s, s.root_only.path(), "msgs");
         return s.nobodys.file("msgs/AREA1.DAT");
       },
       110},
      {"a directory on the way to the report link's target is a link of daemon's with the group "
       "of nobody's directory that holds it",
       [](const Scene& s) {
         // root's link quorvane.txt -> NOBODYS/stats/quorvane.txt; stats is daemon's link to a
         // directory only root may write
         write_file(s.root_only.file("quorvane.txt"), "root's only\r\n");
         EXPECT_EQ(::unlink(s.shared.file("quorvane.txt").c_str()), 0);
         EXPECT_EQ(::symlink(s.nobodys.file("stats/quorvane.txt").c_str(),
                             s.shared.file("quorvane.txt").c_str()),
                   0);
         plant_group_members_link(s, s.root_only.path(), "stats");
         return std::string("AREA1.DAT");
       },
       100},
      {"nobody's AREA1.bin beside the AREA1.BIN of an area copied from a DOS disk",
       [](const Scene& s) {
         EXPECT_EQ(::rename(s.shared.file("AREA1.bin").c_str(), s.shared.file("AREA1.BIN").c_str()),
                   0);
         write_file(s.shared.file("AREA1.bin"), "forged");
         give_to_nobody(s.shared.file("AREA1.bin"));
         return std::string("AREA1.DAT");
       },
       111},
      {"a hard link to a file only root may read, as AREA1.bin in a directory of nobody's",
       [](const Scene& s) {
         two_systems().write(s.nobodys.path(), "AREA1");
         write_file(s.root_only.file("secret"), two_systems().text());
         EXPECT_EQ(::unlink(s.nobodys.file("AREA1.bin").c_str()), 0);
         EXPECT_EQ(::link(s.root_only.file("secret").c_str(), s.nobodys.file("AREA1.bin").c_str()),
                   0);
         return s.nobodys.file("AREA1.DAT");
       },
       111},
  };
  for (mode_t mode : {mode_t{0777}, mode_t{01777}}) {
    for (const Intrusion& c : cases) {
      SCOPED_TRACE(c.what + (mode == 01777 ? ", sticky directory" : ", directory of mode 0777"));
      Scene scene(mode);
      two_systems().write(scene.shared.path(), "AREA1");
      write_file(scene.shared.file("quorvane.txt"), "last report\r\n");
      ASSERT_EQ(::chmod(scene.shared.file("quorvane.txt").c_str(), 0644), 0);
      const std::string argument = c.arrange(scene);
      const Contents shared = scene.shared.contents(), root_only = scene.root_only.contents(),
                     nobodys = scene.nobodys.contents();
      pid_t holder = c.holds_lock ? hold_lock_as_nobody(scene.shared.file("quorvane.txt")) : 0;
      ASSERT_GE(holder, 0) << "cannot hold the lock as nobody";
      RunResult r = run_in(scene.shared.path(),
                           {.args = {argument}, .extra_env = {"QUORVANE_LOCK_WAIT=0.5"}});
      if (holder > 0) {
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
      }
      EXPECT_EQ(r.status, 75);
      EXPECT_EQ(r.output, failure_line(75, c.location));
      if (c.holds_lock) {
        EXPECT_EQ(r.errors,
                  "quorvane: quorvane.txt is locked by another process; waiting up to 0.5 "
                  "seconds for it\nquorvane: quorvane.txt: locked by another process (process " +
                      std::to_string(holder) + "); waited 0.5 s (error 75 at 100)\n");
      }
      EXPECT_EQ(scene.shared.contents(), shared);
      EXPECT_EQ(scene.root_only.contents(), root_only);
      EXPECT_EQ(scene.nobodys.contents(), nobodys);
    }
  }
}

/// For RunOptions::in_child: standard output becomes a full pipe, so that the run stops at
/// its first console output that reaches the pipe, after its work files were made. A watcher
/// then has the user nobody try to make quorvane.tmo, notes in `attempt` whether it could
/// ("planted", "exists" or the error's text), and only then passes the run's output on.
std::function<void()> plant_sorted_file_meanwhile(const std::string& attempt) {
  return [attempt] {
    int full[2];
    if (::pipe(full) != 0 || ::fcntl(full[1], F_SETPIPE_SZ, 4096) < 0) {
      fail_setup(124, "cannot make a small pipe");
    }
    const std::string filler(4096, 'x');  // exactly what the pipe holds: the next write waits
    if (::write(full[1], filler.data(), filler.size()) != 4096) fail_setup(124, "cannot fill");
    if (::fork() == 0) {
      ::close(full[1]);
      for (int i = 0; i < 1000 && ::access("quorvane.tmp", F_OK) != 0; ++i) ::usleep(10000);
      pid_t plant = ::fork();
      if (plant == 0) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) _exit(2);
        int fd = ::open("quorvane.tmo", O_WRONLY | O_CREAT | O_EXCL, 0666);
        _exit(fd >= 0 ? 0 : errno == EEXIST ? 1 : 2);
      }
      int status = 0;
      ::waitpid(plant, &status, 0);
      const int said = WIFEXITED(status) ? WEXITSTATUS(status) : 2;
      write_file(attempt, said == 0 ? "planted" : said == 1 ? "exists" : "could not try");
      char buffer[4096];
      std::size_t skipped = 0;
      for (ssize_t n; (n = ::read(full[0], buffer, sizeof buffer)) > 0;) {
        std::size_t skip = std::min<std::size_t>(filler.size() - skipped, n);
        skipped += skip;
        if (::write(1, buffer + skip, n - skip) != static_cast<ssize_t>(n - skip)) _exit(1);
      }
      _exit(0);
    }
    ::close(full[0]);
    if (::dup2(full[1], 1) != 1) fail_setup(124, "cannot put standard output on the pipe");
  };
}

// Once a run has made its work files, no one else can put a file in the name of the sort's
// output for the sort to be refused after the last report was emptied: the sorted work file
// is made, empty, with the unsorted one, and a sticky directory keeps it root's. (In a
// directory that anyone may write without the sticky bit, anyone may also delete or rename
// the report itself.)
TEST(OtherUsers, CannotMakeTheSortedWorkFileWhileTheAreaIsScanned) {
  if (under_runner()) GTEST_SKIP() << "users and pipes of a POSIX system";
  if (::geteuid() != 0) GTEST_SKIP() << "another user takes root to act as";
  Scene scene(01777);
  two_systems().write(scene.shared.path(), "AREA1");
  write_file(scene.shared.file("quorvane.txt"), "last report\r\n");
  const std::string attempt = scene.root_only.file("attempt");
  RunResult r = run_in(scene.shared.path(),
                       {.args = {"AREA1.DAT"}, .in_child = plant_sorted_file_meanwhile(attempt)});
  EXPECT_EQ(read_file(attempt), "exists");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.output, banner_console() + on_console(kSorted));
  EXPECT_EQ(scene.shared.contents(), (Contents{{"AREA1.DAT", two_systems().header()},
                                               {"AREA1.bin", two_systems().text()},
                                               {"quorvane.txt", banner_file() + kSorted}}));
}

// What a sysop's own tree holds stays accepted: a link on the way that belongs to the owner of
// the directory that holds it, an area and a report of a user other than the one running the
// tool in a directory that only that user may write.
TEST(OtherUsers, WhatTheOwnerOfADirectoryPutsThereIsAccepted) {
  if (under_runner()) GTEST_SKIP() << "users and links of a POSIX system";
  if (::geteuid() != 0) GTEST_SKIP() << "another user's files take root to arrange";
  Scene scene(0777);
  const TempDir& home = scene.nobodys;  // nobody's home, as /home/bbs is the sysop's
  ASSERT_EQ(::mkdir(home.file("areas").c_str(), 0755), 0);
  two_systems().write(home.file("areas"), "AREA1");
  write_file(home.file("quorvane.txt"), "last report\r\n");
  for (const char* name : {"areas", "areas/AREA1.DAT", "areas/AREA1.bin", "quorvane.txt"}) {
    give_to_nobody(home.file(name));
  }
  ASSERT_EQ(::symlink("areas", home.file("msgs").c_str()), 0);
  give_to_nobody(home.file("msgs"));
  RunResult r = run_in(home.path(), {.args = {home.file("msgs/AREA1.DAT")}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.output, banner_console() + on_console(kSorted));
  EXPECT_EQ(read_file(home.file("quorvane.txt")), banner_file() + kSorted);
}

// Ctrl+C still ends the bounded wait at once, the last report kept, and a wait that is no
// number of seconds is refused before anything is written.
TEST(OtherUsers, TheWaitForALockIsSetByQuorvaneLockWait) {
  if (under_runner()) GTEST_SKIP() << "a POSIX file lock";
  TempDir dir;
  two_systems().write(dir.path(), "AREA1");
  write_file(dir.file("quorvane.txt"), "last report\r\n");
  const Contents before = dir.contents();
  for (const char* wrong : {"QUORVANE_LOCK_WAIT=", "QUORVANE_LOCK_WAIT=1m", "QUORVANE_LOCK_WAIT=-1",
                            "QUORVANE_LOCK_WAIT=86401"}) {
    SCOPED_TRACE(wrong);
    RunResult r = run_in(dir.path(), {.args = {"AREA1.DAT"}, .extra_env = {wrong}});
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.output, failure_line(5, 100));
    EXPECT_EQ(r.errors,
              "quorvane: quorvane.txt: QUORVANE_LOCK_WAIT is not a number of seconds from 0 to "
              "86400 (error 5 at 100)\n");
    EXPECT_EQ(dir.contents(), before);
  }
  // Held by this test's own process: the run waits not at all with 0.
  int fd = ::open(dir.file("quorvane.txt").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  RunResult r = run_in(dir.path(), {.args = {"AREA1.DAT"}, .extra_env = {"QUORVANE_LOCK_WAIT=0"}});
  ::close(fd);
  EXPECT_EQ(r.status, 75);
  EXPECT_EQ(r.output, failure_line(75, 100));
  EXPECT_TRUE(r.errors.ends_with("); waited 0 s (error 75 at 100)\n")) << r.errors;
  EXPECT_EQ(r.errors.find("waiting"), std::string::npos) << r.errors;
  EXPECT_EQ(dir.contents(), before);
}

}  // namespace
}  // namespace quorvane::testing
