#include "platform/replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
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

// The unnamed new file where it cannot be linked (no /proc): copied into one made by name.
std::unique_ptr<ReplacingFile> make_copied(const std::string& path, Location location) {
  return make_replacing_file(path, location, NewFile::kUnnamedCopied);
}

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

// The signals that end a process by default and can be held, the real-time ones among them.
std::vector<int> ending_signals() {
  return {SIGTERM,   SIGHUP,  SIGQUIT, SIGALRM,   SIGUSR1,      SIGUSR2, SIGINT,
          SIGXCPU,   SIGXFSZ, SIGPROF, SIGVTALRM, SIGIO,        SIGPWR,  SIGSYS,
          SIGSTKFLT, SIGTRAP, SIGPIPE, SIGRTMIN,  SIGRTMIN + 5, SIGRTMAX};
}

// Whether the process notes the stop key (SIGINT has a handler of its own, as a run's stop
// key watcher sets, and as an earlier test in this process may have left it).
bool stop_key_noted() {
  struct sigaction now {};
  return ::sigaction(SIGINT, nullptr, &now) == 0 && now.sa_handler != SIG_DFL &&
         now.sa_handler != SIG_IGN;
}

// Whether this thread holds off every signal that ends a process by default: all of them,
// but SIGINT where the process notes the stop key, which a run leaves free to stop it.
bool signals_held() {
  sigset_t now;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &now);
  for (int s : ending_signals()) {
    if (s == SIGINT && stop_key_noted()) continue;
    if (::sigismember(&now, s) != 1) return false;
  }
  return true;
}

// The one entry of `dir` whose name starts with ".", the new file while it has a name.
std::string new_file_in(const TempDir& dir) {
  for (const std::string& name : dir.entries()) {
    if (name.starts_with(".")) return dir.file(name);
  }
  return {};
}

NewFile how_of(Maker maker) {
  if (maker == &make_replacing_file_by_name) return NewFile::kByName;
  if (maker == &make_copied) return NewFile::kUnnamedCopied;
  return NewFile::kUnnamedFirst;
}

INSTANTIATE_TEST_SUITE_P(Unnamed, ReplacingFile, ::testing::Values(Maker{&make_replacing_file}));
INSTANTIATE_TEST_SUITE_P(ByName, ReplacingFile, ::testing::Values(&make_replacing_file_by_name));
INSTANTIATE_TEST_SUITE_P(Copied, ReplacingFile, ::testing::Values(&make_copied));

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

// A list of several megabytes written in pieces, its writeback started as it grows: the
// file renamed into place holds every piece in turn.
TEST_P(ReplacingFile, ManyMegabytesWrittenInPiecesCommitWhole) {
  TempDir dir;
  write_file(dir.file("page.html"), "the last good page\n");
  std::unique_ptr<quorvane::ReplacingFile> file =
      GetParam()(dir.file("page.html"), Location::kCreateOutput);
  std::string whole;
  for (int piece = 0; piece < 24; ++piece) {
    const std::string bytes(300'001 + piece, static_cast<char>('a' + piece));
    file->write(bytes, Location::kWriteOutputFile);
    whole += bytes;
  }
  file->flush(Location::kSyncOutput);
  file->commit(Location::kSyncOutput, Location::kRenameOutput);
  EXPECT_EQ(dir.contents(), (Entries{{"page.html", whole}}));
}

TEST_P(ReplacingFile, WithoutACommitTheOldFileStaysAndNoNewFileIsLeft) {
  TempDir dir;
  write_file(dir.file("list.tsv"), "the last good list\n");
  replace(dir.file("list.tsv"), std::string(1 << 20, 'x'), false);
  EXPECT_EQ(dir.contents(), (Entries{{"list.tsv", "the last good list\n"}}));
}

// A new file that a killed run left by name is removed by the next run on the same file: one
// that no process holds locked. One held locked (a live run's, whatever its process number
// says: it may run in another process namespace), an empty one (a run's in the moment after
// its making), one of another file or of another form stays.
TEST_P(ReplacingFile, NewFilesOfKilledRunsAreRemovedByTheNext) {
  TempDir dir;
  pid_t gone = ::fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = ".list.tsv.quorvane-" + std::to_string(::getppid()) + "-0.tmp";
  const std::string live = ".list.tsv.quorvane-" + std::to_string(gone) + "-3.tmp";
  const Entries kept = {{live, "r"},
                        {".list.tsv.quorvane-" + std::to_string(gone) + "-4.tmp", ""},
                        {".other.tsv.quorvane-" + std::to_string(gone) + "-0.tmp", "o"},
                        {".list.tsv.quorvane-" + std::to_string(gone) + "-x.tmp", "x"},
                        {"list.tsv", "new"}};
  for (const auto& [name, bytes] : kept) write_file(dir.file(name), bytes);
  write_file(dir.file(dead), "half a list");
  int held = ::open(dir.file(live).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  replace(dir.file("list.tsv"), "new", true);
  ::close(held);
  EXPECT_EQ(dir.contents(), kept);
}

// A run's own new file is locked while it has a name: the next run leaves it alone.
TEST_P(ReplacingFile, ARunsNewFileIsLockedWhileItHasAName) {
  TempDir dir;
  std::optional<int> tried;
  std::unique_ptr<quorvane::ReplacingFile> file =
      make_replacing_file(dir.file("list.tsv"), Location::kCreateOutput, how_of(GetParam()), [&] {
        int fd = ::open(new_file_in(dir).c_str(), O_RDONLY | O_CLOEXEC);
        tried = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        ::close(fd);
        replace(dir.file("list.tsv"), "the other run's", true);  // a second run meanwhile
      });
  file->write("this run's", Location::kWriteOutputFile);
  file->commit(Location::kSyncOutput, Location::kRenameOutput);
  ASSERT_TRUE(tried);
  EXPECT_EQ(*tried, EWOULDBLOCK);
  EXPECT_EQ(dir.contents(), (Entries{{"list.tsv", "this run's"}}));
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
  EXPECT_EQ(f->location, Location::kCreateOutput);
  EXPECT_EQ(dir.contents(), before);
  EXPECT_FALSE(signals_held());
}

// A link of the user's or root's, at FILE or on the way, is followed: the file it leads to is
// replaced in its own directory, and the links stay. A link of another user is refused
// before anything is made.
TEST_P(ReplacingFile, ALinkOfTheUsersIsFollowedAndKept) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("www").c_str(), 0755), 0);
  write_file(dir.file("www/list.tsv"), "old");
  ASSERT_EQ(::symlink("www/list.tsv", dir.file("list.tsv").c_str()), 0);
  ASSERT_EQ(::symlink("www", dir.file("web").c_str()), 0);
  ASSERT_EQ(::symlink("../www/new.tsv", dir.file("www/dangling.tsv").c_str()), 0);
  replace(dir.file("list.tsv"), "new", true);
  replace(dir.file("web/dangling.tsv"), "made", true);
  EXPECT_EQ(dir.contents(), (Entries{{"list.tsv", "<link to www/list.tsv>"},
                                     {"web", "<link to www>"},
                                     {"www", "<directory>"}}));
  EXPECT_EQ(read_file(dir.file("www/list.tsv")), "new");
  EXPECT_EQ(read_file(dir.file("www/new.tsv")), "made");
  if (::geteuid() != 0) return;  // another user's link takes root to plant
  ASSERT_EQ(::lchown(dir.file("list.tsv").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::lchown(dir.file("web").c_str(), 65534, 65534), 0);
  for (const char* planted : {"list.tsv", "web/list.tsv"}) {
    std::optional<Failure> f =
        testing::failure_of([&] { GetParam()(dir.file(planted), Location::kCreateOutput); });
    ASSERT_TRUE(f) << planted;
    EXPECT_EQ(f->code, code::kAccessDenied) << planted;
    EXPECT_EQ(f->location, Location::kCreateOutput) << planted;
  }
  EXPECT_EQ(read_file(dir.file("www/list.tsv")), "new");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"list.tsv", "web", "www"}));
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
  ASSERT_EQ(::symlink("a fifo", dir.file("a link to it").c_str()), 0);
  std::vector<std::string> specials = {"a fifo", "a link to it", "a socket"};
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(dir.file("a socket").size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, dir.file("a socket").c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(sock);
  if (::geteuid() == 0) {  // a device node of /dev/null's numbers, made in the test's directory
    ASSERT_EQ(::mknod(dir.file("a device").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    specials.push_back("a device");
  }
  for (const std::string& special : specials) {
    f = testing::failure_of([&] { replace(dir.file(special), "new", true); });
    ASSERT_TRUE(f) << special;
    EXPECT_EQ(f->code, code::kAccessDenied) << special;
    EXPECT_EQ(f->location, Location::kCreateOutput) << special;
  }
  f = testing::failure_of([&] { replace(dir.file("none/list.tsv"), "new", true); });
  ASSERT_TRUE(f);
  EXPECT_EQ(f->code, code::kPathNotFound);
  EXPECT_EQ(f->location, Location::kCreateOutput);
  specials.push_back("a directory");
  std::sort(specials.begin(), specials.end());
  EXPECT_EQ(dir.entries(), specials);
  EXPECT_FALSE(signals_held());  // none of them holds off a signal after it
}

// A new file is named at the commit: by name (its bytes held until then) or by the linking of
// the unnamed one. From then until it is renamed or removed, every signal that would end the
// process waits, so that no end by a signal leaves it behind; once renamed the signals held
// come, so that several files committed in turn each give back the mask they found.
TEST_P(ReplacingFile, SignalsWaitWhileTheNewFileHasAName) {
  TempDir dir;
  ASSERT_FALSE(signals_held());
  {
    std::unique_ptr<quorvane::ReplacingFile> file =
        GetParam()(dir.file("list.tsv"), Location::kCreateOutput);
    file->write("half", Location::kWriteOutputFile);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});  // no name yet
    EXPECT_FALSE(signals_held());
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});
  bool held_while_named = false;
  auto first = make_replacing_file(dir.file("list.tsv"), Location::kCreateOutput,
                                   how_of(GetParam()), [&] { held_while_named = signals_held(); });
  auto second =
      make_replacing_file(dir.file("other.tsv"), Location::kCreateOutput, how_of(GetParam()));
  first->write("new", Location::kWriteOutputFile);
  second->write("other", Location::kWriteOutputFile);
  first->commit(Location::kSyncOutput, Location::kRenameOutput);
  EXPECT_TRUE(held_while_named);
  EXPECT_FALSE(signals_held());  // renamed: nothing of it has a name of its own
  second->commit(Location::kSyncOutput, Location::kRenameOutput);
  EXPECT_FALSE(signals_held());
  first.reset();
  second.reset();
  EXPECT_FALSE(signals_held());
  EXPECT_EQ(dir.contents(), (Entries{{"list.tsv", "new"}, {"other.tsv", "other"}}));
}

// Each signal that ends a process, sent in the moment the new file has a name, waits until
// the rename is done: the process then ends by it, FILE is the new list, nothing else is left.
TEST_P(ReplacingFile, ASignalInTheNamingMomentEndsTheRunOnlyAfterTheRename) {
  for (int s : ending_signals()) {
    TempDir dir;
    write_file(dir.file("list.tsv"), "old");
    pid_t run = ::fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
      std::signal(s, SIG_DFL);
      auto file = make_replacing_file(dir.file("list.tsv"), Location::kCreateOutput,
                                      how_of(GetParam()), [s] { ::kill(::getpid(), s); });
      file->write("new", Location::kWriteOutputFile);
      file->commit(Location::kSyncOutput, Location::kRenameOutput);
      file.reset();  // the mask given back: the signal ends the process here
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(run, &status, 0), run);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == s) << strsignal(s) << " " << status;
    EXPECT_EQ(dir.contents(), (Entries{{"list.tsv", "new"}})) << strsignal(s);
  }
}

// The new file has the replaced file's permission bits (and, as root, its owner and group)
// from before it is named: nobody else can open a private list through the new file's name.
// Without a file replaced, it gets the mode of a file made now.
TEST_P(ReplacingFile, TheNewFileHasTheOldOnesModeAndOwnerWhenItIsNamed) {
  const bool root = ::geteuid() == 0;
  TempDir dir;
  write_file(dir.file("list.tsv"), "old");
  ASSERT_EQ(::chmod(dir.file("list.tsv").c_str(), 0600), 0);
  if (root) {
    ASSERT_EQ(::chown(dir.file("list.tsv").c_str(), 65534, 65534), 0);
  }
  const mode_t umask_before = ::umask(0);
  std::optional<struct stat> named;
  auto file =
      make_replacing_file(dir.file("list.tsv"), Location::kCreateOutput, how_of(GetParam()), [&] {
        struct stat st;
        if (::stat(new_file_in(dir).c_str(), &st) == 0) named = st;
      });
  file->write("new", Location::kWriteOutputFile);
  file->commit(Location::kSyncOutput, Location::kRenameOutput);
  file.reset();
  ASSERT_TRUE(named);
  EXPECT_EQ(named->st_mode & 07777, 0600u);
  EXPECT_EQ(named->st_uid, root ? 65534u : ::geteuid());
  struct stat st;
  ASSERT_EQ(::stat(dir.file("list.tsv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, root ? 65534u : ::geteuid());
  EXPECT_EQ(st.st_gid, root ? 65534u : ::getegid());
  ::umask(022);
  replace(dir.file("fresh.tsv"), "new", true);
  ::umask(umask_before);
  ASSERT_EQ(::stat(dir.file("fresh.tsv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(st.st_uid, ::geteuid());
}

// How many of an open for reading and one for writing of `path` the user nobody makes (in a
// process of its own); -1 when it cannot become nobody.
int opens_as_nobody(const std::string& path) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(100);
    int opened = 0;
    for (int flags : {O_RDONLY, O_WRONLY}) {
      if (::open(path.c_str(), flags | O_CLOEXEC) >= 0) ++opened;
    }
    _exit(opened);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
}

// Another user, in the moment the new file has a name, can open it neither for reading nor
// for writing when FILE is a private list (0600), even under umask 000 (a new file 0666).
TEST_P(ReplacingFile, AnotherUserCannotOpenThePrivateListsNewFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user takes root to act as";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // nobody may look into the directory
  write_file(dir.file("list.tsv"), "old");
  ASSERT_EQ(::chmod(dir.file("list.tsv").c_str(), 0600), 0);
  const mode_t umask_before = ::umask(0);
  int opened = -2;
  auto file = make_replacing_file(dir.file("list.tsv"), Location::kCreateOutput, how_of(GetParam()),
                                  [&] { opened = opens_as_nobody(new_file_in(dir)); });
  file->write("new", Location::kWriteOutputFile);
  file->commit(Location::kSyncOutput, Location::kRenameOutput);
  file.reset();
  ::umask(umask_before);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(opens_as_nobody(dir.file("list.tsv")), 0);
}

}  // namespace
}  // namespace quorvane
