// A console that goes away never fails the run: standard output on a pipe whose reader has
// stopped reading gets what it can take, and the report file, the work files and the exit
// status are those of a run whose lines were all shown. Standard output that cannot take the
// list (a full disk) is a failure. A console that is only full for the moment (a non-blocking
// pipe whose reader lags) is waited for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"

namespace quorvane::testing {
namespace {

/// Far more lines than a pipe holds unread.
AreaBuilder many_systems() {
  AreaBuilder area;
  for (int code = 0; code < 4000; ++code) area.network_post(static_cast<std::int16_t>(code));
  return area;
}

AreaBuilder two_systems() {
  return AreaBuilder().network_post(3).network_post(1);
}

std::string first_lines(const std::string& text, int n) {
  std::size_t end = 0;
  for (int i = 0; i < n; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

TEST(ConsoleGoneAway, TheRunCompletesAsIfEveryLineWereShown) {
  const AreaBuilder area = many_systems();
  TempDir shown;
  area.write(shown.path(), "AREA1");
  RunResult complete = run_in(shown.path(), {.args = {"AREA1.DAT"}});
  ASSERT_EQ(complete.status, 0);
  const std::string report = read_file(shown.file("quorvane.txt"));
  ASSERT_EQ(report.size(), banner_file().size() + 4000 * 41);

  {
    SCOPED_TRACE("quorvane AREA1.DAT | head -3");
    TempDir dir;
    area.write(dir.path(), "AREA1");
    RunResult r = run_in(
        dir.path(),
        {.args = {"-c", "{ \"$0\" AREA1.DAT; echo $? > status; } | head -3", QUORVANE_BINARY},
         .program = "/bin/sh"});
    EXPECT_EQ(r.output, first_lines(banner_console(), 3));
    EXPECT_EQ(read_file(dir.file("status")), "0\n");
    EXPECT_TRUE(read_file(dir.file("quorvane.txt")) == report) << "the report is not complete";
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "quorvane.txt", "status"}));
  }
  for (const char* format : {"tsv", "json"}) {
    SCOPED_TRACE(std::string("quorvane -f ") + format + " AREA1.DAT AREA1.DAT | head -1");
    TempDir dir;
    area.write(dir.path(), "AREA1");
    RunResult r = run_in(
        dir.path(),
        {.args = {"-c",
                  "{ \"$0\" -f \"$1\" AREA1.DAT AREA1.DAT 2> errors; echo $? > status; } | head -1",
                  QUORVANE_BINARY, format},
         .program = "/bin/sh"});
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;  // the one line head took
    EXPECT_EQ(read_file(dir.file("status")), "0\n");
    EXPECT_EQ(read_file(dir.file("errors")), "");
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "errors", "status"}));
  }
}

/// For RunOptions::in_child: standard output on `path`, created or emptied.
std::function<void()> output_on(const std::string& path) {
  return [path] {
    int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || ::dup2(out, 1) != 1) fail_setup(124, "cannot put standard output on " + path);
  };
}

/// A tmpfs of one page mounted on a new directory and filled up; unmounted at the end.
class FullTmpfs {
 public:
  FullTmpfs() {
    mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=4k") == 0;
    if (!mounted_) return;
    int fill = ::open(dir_.file("fill").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string page(4096, 'x');
    while (fill >= 0 && ::write(fill, page.data(), page.size()) > 0) {
    }
    if (fill >= 0) ::close(fill);
  }
  ~FullTmpfs() {
    if (mounted_) ::umount(dir_.path().c_str());
  }
  bool mounted() const { return mounted_; }
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  TempDir dir_;
  bool mounted_ = false;
};

// The list goes to standard output before the sort: a device or disk that refuses it ends
// the run there with the write's cause, the banner kept in the report file. A full disk (61)
// takes the unsorted work file away with it, as it does wherever it comes.
TEST(StandardOutput, AListThatCannotBeWrittenIsAFailure) {
  if (under_runner()) GTEST_SKIP() << "POSIX devices and mounts";
  FullTmpfs full_disk;
  struct Case {
    std::string what;
    std::string output;
  };
  std::vector<Case> cases = {{"quorvane AREA1.DAT > /dev/full", "/dev/full"}};
  if (full_disk.mounted())
    cases.push_back({"standard output on a full tmpfs", full_disk.file("list")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    two_systems().write(dir.path(), "AREA1");
    RunResult r = run_in(dir.path(), {.args = {"AREA1.DAT"}, .in_child = output_on(c.output)});
    EXPECT_EQ(r.status, 61);
    EXPECT_EQ(r.errors,
              "quorvane: standard output: the disk is full or the file too large (error 61 at "
              "350)\n");
    EXPECT_EQ(dir.contents(),
              (std::map<std::string, std::string>{{"AREA1.DAT", two_systems().header()},
                                                  {"AREA1.bin", two_systems().text()},
                                                  {"quorvane.txt", banner_file()}}));
  }
  if (!full_disk.mounted()) GTEST_SKIP() << "a full tmpfs: mounting one takes root (CAP_SYS_ADMIN)";
}

// In the child before the program runs: standard output becomes the write end of a new pipe,
// left non-blocking as some parents leave theirs, and a reader copies that pipe to the
// captured output only once it is full (its own copy of the write end no longer polls as
// writable), so that the program's next write finds no room.
void put_output_on_a_lagging_nonblocking_pipe() {
  int lagging[2];
  if (::pipe(lagging) != 0) fail_setup(124, "cannot make a pipe");
  const pid_t program = ::getpid();
  pid_t reader = ::fork();
  if (reader < 0) fail_setup(124, "cannot start the reader");
  if (reader == 0) {
    for (;;) {
      pollfd room{lagging[1], POLLOUT, 0};
      if (::poll(&room, 1, 0) == 0) break;  // full
      if (::getppid() != program) break;    // the program ended first
      ::poll(nullptr, 0, 1);
    }
    ::close(lagging[1]);
    char bytes[4096];
    for (ssize_t n; (n = ::read(lagging[0], bytes, sizeof bytes)) > 0;) {
      for (ssize_t put = 0; put < n;) {
        ssize_t w = ::write(1, bytes + put, static_cast<std::size_t>(n - put));
        if (w <= 0) _exit(1);
        put += w;
      }
    }
    _exit(0);
  }
  ::close(lagging[0]);
  if (::dup2(lagging[1], 1) != 1) fail_setup(124, "cannot put standard output on the pipe");
  ::close(lagging[1]);
  if (::fcntl(1, F_SETFL, ::fcntl(1, F_GETFL) | O_NONBLOCK) != 0) {
    fail_setup(124, "cannot make standard output non-blocking");
  }
}

TEST(ConsoleFullForTheMoment, ANonBlockingOutputWhoseReaderLagsGetsEveryLine) {
  if (under_runner()) GTEST_SKIP() << "a POSIX descriptor's flag";
  const AreaBuilder area = many_systems();
  TempDir shown;
  area.write(shown.path(), "AREA1");
  RunResult complete = run_in(shown.path(), {.args = {"AREA1.DAT"}});
  ASSERT_EQ(complete.status, 0);
  ASSERT_GT(complete.output.size(), std::size_t{1} << 17) << "the list must overfill a pipe";

  TempDir dir;
  area.write(dir.path(), "AREA1");
  RunResult r = run_in(
      dir.path(), {.args = {"AREA1.DAT"}, .in_child = put_output_on_a_lagging_nonblocking_pipe});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.output == complete.output)
      << "shown " << r.output.size() << " of " << complete.output.size() << " bytes";
  EXPECT_TRUE(read_file(dir.file("quorvane.txt")) == read_file(shown.file("quorvane.txt")));
}

}  // namespace
}  // namespace quorvane::testing
