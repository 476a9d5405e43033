#include "platform/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>

#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/failure_of.h"
#include "support/replacing_file_by_name.h"

namespace quorvane {
namespace {

using testing::make_replacing_file_by_name;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

using Entries = std::map<std::string, std::string>;

using Maker = std::unique_ptr<ReplacingFile> (*)(const std::string&, Location);

// Each test runs with the new file unnamed until it is whole, where the file system can, and
// made by name from the start, as on a system or file system without unnamed files.
class ReplacingFile : public ::testing::TestWithParam<Maker> {
 protected:
  // Replaces `path` with `bytes`, committing or not.
  void replace(const std::string& path, std::string_view bytes, bool commit) {
    std::unique_ptr<quorvane::ReplacingFile> file = GetParam()(path, Location::kCreateOutput);
    file->write(bytes, Location::kWriteOutputFile);
    if (commit) file->commit(Location::kSyncOutput, Location::kRenameOutput);
  }
};

// Whether this thread holds off the signals that end a process by default.
bool signals_held() {
  sigset_t now;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &now);
  return ::sigismember(&now, SIGTERM) == 1 && ::sigismember(&now, SIGHUP) == 1;
}

INSTANTIATE_TEST_SUITE_P(Unnamed, ReplacingFile, ::testing::Values(Maker{&make_replacing_file}));
INSTANTIATE_TEST_SUITE_P(ByName, ReplacingFile, ::testing::Values(&make_replacing_file_by_name));

TEST_P(ReplacingFile, ACommitPutsTheWholeFileInPlaceAndLeavesNothingElse) {
  TempDir dir;
  write_file(dir.file("list.tsv"), "the last good list\n");
  replace(dir.file("list.tsv"), "a\tnew\tlist\n", true);
  EXPECT_EQ(dir.contents(), (Entries{{"list.tsv", "a\tnew\tlist\n"}}));
  replace(dir.file("new.tsv"), "", true);  // a file that was not there, and an empty one
  EXPECT_EQ(dir.contents(), (Entries{{"list.tsv", "a\tnew\tlist\n"}, {"new.tsv", ""}}));
  struct stat st;
  ASSERT_EQ(::stat(dir.file("new.tsv").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::getuid());
}

TEST_P(ReplacingFile, WithoutACommitTheOldFileStaysAndNoNewFileIsLeft) {
  TempDir dir;
  write_file(dir.file("list.tsv"), "the last good list\n");
  replace(dir.file("list.tsv"), std::string(1 << 20, 'x'), false);
  EXPECT_EQ(dir.contents(), (Entries{{"list.tsv", "the last good list\n"}}));
}

// A new file that a killed run left by name is removed by the next run on the same file; one
// of a process still running, of another file or of another form stays.
TEST_P(ReplacingFile, NewFilesOfKilledRunsAreRemovedByTheNext) {
  TempDir dir;
  pid_t gone = ::fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = ".list.tsv.quorvane-" + std::to_string(gone) + "-0.tmp";
  const std::string running = ".list.tsv.quorvane-" + std::to_string(::getppid()) + "-3.tmp";
  const Entries kept = {{running, "r"},
                        {".other.tsv.quorvane-" + std::to_string(gone) + "-0.tmp", "o"},
                        {".list.tsv.quorvane-" + std::to_string(gone) + "-x.tmp", "x"},
                        {"list.tsv", "new"}};
  for (const auto& [name, bytes] : kept) write_file(dir.file(name), bytes);
  write_file(dir.file(dead), "half a list");
  replace(dir.file("list.tsv"), "new", true);
  EXPECT_EQ(dir.contents(), kept);
}

// In a directory that others write, someone may take every name the new file would have: the
// replace then fails, and neither the file nor the names taken are touched.
TEST_P(ReplacingFile, NamesAllTakenAreAccessDenied) {
  TempDir dir;
  Entries before = {{"list.tsv", "the last good list"}};
  for (int n = 0; n < 1000; ++n)
    before[".list.tsv.quorvane-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp"] =
        "";
  for (const auto& [name, bytes] : before) write_file(dir.file(name), bytes);
  std::optional<Failure> f =
      testing::failure_of([&] { replace(dir.file("list.tsv"), "new", true); });
  ASSERT_TRUE(f);
  EXPECT_EQ(f->code, code::kAccessDenied);
  EXPECT_EQ(dir.contents(), before);
  EXPECT_FALSE(signals_held());
}

TEST_P(ReplacingFile, ALinkInPlaceIsReplacedAndItsTargetLeftAlone) {
  TempDir dir;
  write_file(dir.file("target"), "kept");
  ASSERT_EQ(::symlink("target", dir.file("list.tsv").c_str()), 0);
  replace(dir.file("list.tsv"), "new", true);
  EXPECT_EQ(dir.contents(), (Entries{{"list.tsv", "new"}, {"target", "kept"}}));
}

// A failure at any step leaves what stood there, and no new file behind.
TEST_P(ReplacingFile, FailuresLeaveTheDirectoryAsItWas) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("a directory").c_str(), 0700), 0);
  std::optional<Failure> f =
      testing::failure_of([&] { replace(dir.file("a directory"), "new", true); });
  ASSERT_TRUE(f);
  EXPECT_EQ(f->code, code::kAccessDenied);
  EXPECT_EQ(f->location, Location::kRenameOutput);
  ASSERT_EQ(::mkfifo(dir.file("a fifo").c_str(), 0600), 0);
  f = testing::failure_of([&] { replace(dir.file("a fifo"), "new", true); });
  ASSERT_TRUE(f);
  EXPECT_EQ(f->code, code::kAccessDenied);
  EXPECT_EQ(f->location, Location::kCreateOutput);
  f = testing::failure_of([&] { replace(dir.file("none/list.tsv"), "new", true); });
  ASSERT_TRUE(f);
  EXPECT_EQ(f->code, code::kPathNotFound);
  EXPECT_EQ(f->location, Location::kCreateOutput);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a directory", "a fifo"}));
  EXPECT_FALSE(signals_held());  // none of them holds off a signal after it
}

// A new file made by name is named from its making (by name from the start) or from the
// commit's linking of the unnamed one: from then until it is renamed or removed, the signals
// that would end the process by default wait, so that no such end leaves it behind.
TEST_P(ReplacingFile, SignalsThatEndAProcessWaitWhileTheNewFileHasAName) {
  TempDir dir;
  ASSERT_FALSE(signals_held());
  {
    std::unique_ptr<quorvane::ReplacingFile> file =
        GetParam()(dir.file("list.tsv"), Location::kCreateOutput);
    const bool named = !dir.entries().empty();
    EXPECT_EQ(signals_held(), named);
    EXPECT_EQ(named, GetParam() == &make_replacing_file_by_name);
  }
  EXPECT_FALSE(signals_held());  // given up: the named one removed, the mask as it was
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});
  std::unique_ptr<quorvane::ReplacingFile> file =
      GetParam()(dir.file("list.tsv"), Location::kCreateOutput);
  file->write("new", Location::kWriteOutputFile);
  file->commit(Location::kSyncOutput, Location::kRenameOutput);
  EXPECT_TRUE(
      signals_held());  // until the file is gone: the commit's rename is done, the rest waits
  file.reset();
  EXPECT_FALSE(signals_held());
  EXPECT_EQ(dir.contents(), (Entries{{"list.tsv", "new"}}));
}

}  // namespace
}  // namespace quorvane
