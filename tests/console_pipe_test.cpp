// A console that goes away never fails the run: standard output on a pipe whose reader has
// stopped reading, or on a full disk, gets what it can take, and the report file, the work
// files and the exit status are those of a run whose lines were all shown. A console that is
// only full for the moment (a non-blocking pipe whose reader lags) is waited for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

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
  {
    SCOPED_TRACE("quorvane AREA1.DAT > /dev/full");
    TempDir dir;
    area.write(dir.path(), "AREA1");
    RunResult r =
        run_in(dir.path(), {.args = {"AREA1.DAT"}, .in_child = [] {
                              int full = ::open("/dev/full", O_WRONLY);
                              if (full < 0 || ::dup2(full, 1) != 1)
                                fail_setup(124, "cannot put standard output on /dev/full");
                            }});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.signal, 0);
    EXPECT_TRUE(read_file(dir.file("quorvane.txt")) == report) << "the report is not complete";
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"AREA1.DAT", "AREA1.bin", "quorvane.txt"}));
  }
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
