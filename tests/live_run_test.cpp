// End-to-end tests of two list runs on one -o FILE that meet: a run whose new file has its
// name, held in the moment before its rename (hold_at_rename_shim, preloaded), and a later
// run in another process namespace, where the first run's process number names no process.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "support/area_builder.h"
#include "support/binary_run.h"

namespace quorvane::testing {
namespace {

// Lets a run held at its rename go on: the FIFO's writer, once the run has opened the FIFO to
// read, closed when the test is done with the moment (the end of the FIFO the run waits for).
// Left early, before the run opened it, a FIFO opened read-write, which never waits, and
// closed at once lets it through.
class Release {
 public:
  explicit Release(std::string fifo) : fifo_(std::move(fifo)) {}
  ~Release() { now(); }
  Release(const Release&) = delete;
  Release& operator=(const Release&) = delete;
  // Opens the FIFO for writing without waiting; false while the run has not opened it.
  bool held() {
    writer_ = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return writer_ >= 0;
  }
  void now() {
    if (done_) return;
    done_ = true;
    if (writer_ < 0) writer_ = ::open(fifo_.c_str(), O_RDWR | O_CLOEXEC);
    if (writer_ >= 0) ::close(writer_);
  }

 private:
  std::string fifo_;
  int writer_ = -1;
  bool done_ = false;
};

// Run A, held with its new file named; run B of the same FILE in a PID namespace of its own
// (its process is 1 there, and A's number names no process of it). B tells A's new file for a
// live run's by the lock A holds on it, not by A's process number: B completes and leaves the
// file; A, let go, renames it over FILE and completes with its own list.
TEST(LiveRun, ARunInAnotherPidNamespaceLeavesALiveRunsNewFile) {
#ifndef QUORVANE_HOLD_AT_RENAME_SHIM
  GTEST_SKIP() << "a library preloaded into the run, which only POSIX builds make";
#else
  if (under_runner()) GTEST_SKIP() << "POSIX process namespaces";
  if (kSanitized) GTEST_SKIP() << "a library preloaded before the sanitizers' runtime";
  if (::geteuid() != 0) GTEST_SKIP() << "a PID namespace of its own takes root";
  TempDir dir;
  AreaBuilder one, two;
  one.network_post(1).network_post(2);
  two.network_post(7);
  one.write(dir.path(), "ONE");
  two.write(dir.path(), "TWO");
  RunResult listed_one = run_in(dir.path(), {.args = {"-f", "tsv", "ONE.DAT"}});
  RunResult listed_two = run_in(dir.path(), {.args = {"-f", "tsv", "TWO.DAT"}});
  ASSERT_EQ(listed_one.status, 0) << listed_one.errors;
  ASSERT_EQ(listed_two.status, 0) << listed_two.errors;
  ASSERT_NE(listed_one.output, listed_two.output);
  write_file(dir.file("list.tsv"), "the last good list\n");
  const std::vector<std::string> before = dir.entries();

  TempDir control;
  const std::string fifo = control.file("hold");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> env = {"LD_PRELOAD=" + std::string(QUORVANE_HOLD_AT_RENAME_SHIM),
                                  "QUORVANE_HOLD_FIFO=" + fifo};
  std::future<RunResult> a;
  Release release(fifo);  // gone before `a`, whose end waits for A's
  a = std::async(std::launch::async, [&] {
    return run_in(dir.path(),
                  {.args = {"-f", "tsv", "-o", "list.tsv", "ONE.DAT"}, .extra_env = env});
  });
  // A waits at its rename once the FIFO has a reader: then an open for writing comes back,
  // and A stays held until that writer is closed.
  while (!release.held()) {
    ASSERT_EQ(errno, ENXIO);
    if (a.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) {
      RunResult early = a.get();
      FAIL() << "run A ended before its rename: " << early.status << " " << early.errors;
    }
  }

  std::vector<std::string> named = dir.entries();
  ASSERT_EQ(named.size(), before.size() + 1);
  const std::string new_file = named.front();  // ".list.tsv.quorvane-PID-0.tmp" sorts first
  ASSERT_TRUE(new_file.starts_with(".list.tsv.quorvane-")) << new_file;
  EXPECT_EQ(read_file(dir.file(new_file)), listed_one.output);

  RunResult b = run_in(dir.path(),
                       {.args = {"--pid", "--fork", "/bin/sh", "-c", "echo $$ > b.pid; exec \"$@\"",
                                 "sh", test_binary(), "-f", "tsv", "-o", "list.tsv", "TWO.DAT"},
                        .program = "/usr/bin/unshare"});
  EXPECT_EQ(b.status, 0) << b.errors;
  EXPECT_EQ(b.errors, "");
  EXPECT_EQ(read_file(dir.file("b.pid")), "1\n");  // B ran in a PID namespace of its own
  ::unlink(dir.file("b.pid").c_str());
  EXPECT_EQ(read_file(dir.file("list.tsv")), listed_two.output);
  EXPECT_EQ(dir.entries(), named);  // A's new file is left where it was
  EXPECT_EQ(read_file(dir.file(new_file)), listed_one.output);

  release.now();
  RunResult done = a.get();
  EXPECT_EQ(done.status, 0) << done.errors;
  EXPECT_EQ(done.output + done.errors, "");
  EXPECT_EQ(read_file(dir.file("list.tsv")), listed_one.output);
  EXPECT_EQ(dir.entries(), before);
#endif
}

}  // namespace
}  // namespace quorvane::testing
