#include "platform/system_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/failure.h"
#include "platform/linux/mapped_file.h"
#include "support/area_builder.h"
#include "support/binary_run.h"
#include "support/refused_allocation.h"

namespace quorvane {
namespace {

using testing::TempDir;

std::string random_bytes(std::size_t n) {
  std::mt19937 random(7);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// read_at's result as a string, the bytes it did not fill left out.
std::string read_at(File& file, std::uint64_t offset, std::size_t n) {
  std::string buffer(n, '\x55');
  buffer.resize(file.read_at(offset, buffer.data(), n, Location::kReadText));
  return buffer;
}

// What the file holds of the `n` bytes at `offset`.
std::string expected_at(const std::string& bytes, std::uint64_t offset, std::size_t n) {
  return offset >= bytes.size() ? std::string() : bytes.substr(offset, n);
}

// The file is read through windows of a few megabytes: the reads start and end on either
// side of every megabyte, so each window's edges are crossed whatever its size.
TEST(PosixFileReadAt, GivesTheFileBytesAcrossWindowsAndShortAtTheEnd) {
  constexpr std::size_t kMB = std::size_t{1} << 20;
  TempDir dir;
  const std::string bytes = random_bytes(9 * kMB + 12345);
  testing::write_file(dir.file("TEXT.bin"), bytes);
  auto platform = make_system_platform();
  auto file = platform->open_read(dir.file("TEXT.bin"), Location::kOpenText);

  const std::size_t size = bytes.size();
  const std::pair<std::uint64_t, std::size_t> cases[] = {
      {0, 256},          {4 * kMB - 100, 300}, {4 * kMB - 1, 1}, {4 * kMB, 1},
      {8 * kMB - 5, 10}, {1000, 8 * kMB},      {size - 50, 200}, {size - 1, 1},
      {size, 10},        {size + 5000, 10},    {0, size + 100},  {3 * kMB, 0},
  };
  for (auto [offset, n] : cases) {
    EXPECT_EQ(read_at(*file, offset, n), expected_at(bytes, offset, n)) << offset << " " << n;
  }
  std::mt19937_64 random(11);
  for (int i = 0; i < 3000; ++i) {
    std::uint64_t offset = random() % (size + 1000);
    std::size_t n = random() % 20000;
    ASSERT_EQ(read_at(*file, offset, n), expected_at(bytes, offset, n)) << offset << " " << n;
  }
}

// A file written in 4 KB appends, as a board writes its posts, read by each kind of reader:
// through mapped windows, and by pread from several threads at once. Reads in file order,
// 16 KB apart, and then anywhere give the file's bytes either way.
TEST(PosixFileReadAt, AFileWrittenInSmallPiecesGivesItsBytesToEitherKindOfReader) {
  constexpr std::size_t kKB = 1024;
  TempDir dir;
  const std::string bytes = random_bytes(12 * kKB * kKB + 777);
  int fd = ::open(dir.file("TEXT.bin").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(fd, 0);
  for (std::size_t at = 0; at < bytes.size(); at += 4 * kKB) {
    std::size_t n = std::min(4 * kKB, bytes.size() - at);
    ASSERT_EQ(::write(fd, bytes.data() + at, n), static_cast<ssize_t>(n));
  }
  ASSERT_EQ(::close(fd), 0);
  auto platform = make_system_platform();  // installs the handler of mapped reads
  auto open_text = [&] { return ::open(dir.file("TEXT.bin").c_str(), O_RDONLY | O_CLOEXEC); };
  MappedFile mapped(open_text());
  PosixFile by_pread(open_text());
  EXPECT_FALSE(mapped.reads_concurrently());
  EXPECT_TRUE(by_pread.reads_concurrently());
  for (File* file : {static_cast<File*>(&mapped), static_cast<File*>(&by_pread)}) {
    for (std::uint64_t offset = 0; offset < bytes.size() + 16 * kKB; offset += 16 * kKB) {
      ASSERT_EQ(read_at(*file, offset, 256), expected_at(bytes, offset, 256)) << offset;
    }
    std::mt19937_64 random(13);
    for (int i = 0; i < 2000; ++i) {
      std::uint64_t offset = random() % (bytes.size() + 1000);
      std::size_t n = random() % 20000;
      ASSERT_EQ(read_at(*file, offset, n), expected_at(bytes, offset, n)) << offset << " " << n;
    }
  }
  // Reads by pread from several threads at once give the same bytes.
  std::vector<std::thread> readers;
  std::atomic<int> wrong{0};
  for (unsigned seed = 1; seed <= 4; ++seed) {
    readers.emplace_back([&, seed] {
      std::mt19937_64 mine(seed);
      std::string buffer(300, '\0');
      for (int i = 0; i < 3000; ++i) {
        std::uint64_t offset = mine() % (bytes.size() + 1000);
        std::size_t got = by_pread.read_at(offset, buffer.data(), 300, Location::kReadText);
        if (buffer.substr(0, got) != expected_at(bytes, offset, 300)) wrong.fetch_add(1);
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
}

// The kind of reader is fixed when the file is opened: a regular file of 1 to 8 MB is mapped,
// one of less than 1 MB and a FIFO's other end, which cannot be mapped, are read by pread.
TEST(PosixFileReadAt, TheKindOfReaderIsFixedWhenTheFileIsOpened) {
  TempDir dir;
  testing::write_file(dir.file("MIDDLE.bin"), random_bytes(std::size_t{1} << 20));
  testing::write_file(dir.file("SMALL.bin"), random_bytes((std::size_t{1} << 20) - 1));
  auto platform = make_system_platform();
  auto middle = platform->open_read(dir.file("MIDDLE.bin"), Location::kOpenText);
  EXPECT_FALSE(middle->reads_concurrently());
  EXPECT_EQ(read_at(*middle, (1 << 20) - 10, 100).size(), 10u);
  EXPECT_FALSE(middle->reads_concurrently());
  auto small = platform->open_read(dir.file("SMALL.bin"), Location::kOpenText);
  EXPECT_TRUE(small->reads_concurrently());
  EXPECT_EQ(read_at(*small, (1 << 20) - 11, 100).size(), 10u);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[1]);
  FdGuard pipe_end(ends[0]);
  EXPECT_TRUE(make_read_file(pipe_end)->reads_concurrently());
  EXPECT_EQ(pipe_end.get(), -1);  // taken over
}

// Cut the file short after a read has mapped it, then read: the pages past the new end are
// gone from the mapping, and the read gives what pread gives instead of ending the process.
TEST(PosixFileReadAt, AFileCutShortAfterItWasMappedReadsAsPreadReadsIt) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  struct Case {
    std::uint64_t offset;
    std::size_t n;
    std::size_t expected_length;
  };
  const Case cases[] = {
      {5 * page, 100, 0},        // wholly past the new end
      {2 * page, 1, 0},          // at the new end
      {2 * page - 10, 100, 10},  // across the new end: a short read
      {page, 2 * page, page},    // from a kept page on past the new end
      {8 * page - 1, 100, 0},    // in the last page the mapping held
  };
  TempDir dir;
  const std::string bytes = random_bytes(8 * page);
  auto platform = make_system_platform();
  for (const Case& c : cases) {
    testing::write_file(dir.file("TEXT.bin"), bytes);
    auto file = std::make_unique<MappedFile>(::open(dir.file("TEXT.bin").c_str(), O_RDONLY));
    ASSERT_EQ(read_at(*file, 7 * page, 16), bytes.substr(7 * page, 16));  // maps the file
    int writer = ::open(dir.file("TEXT.bin").c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::ftruncate(writer, static_cast<off_t>(2 * page)), 0);
    std::string by_pread(c.n, '\0');
    ssize_t preads = ::pread(writer, by_pread.data(), c.n, static_cast<off_t>(c.offset));
    ::close(writer);
    ASSERT_GE(preads, 0);
    by_pread.resize(static_cast<std::size_t>(preads));

    std::string got = read_at(*file, c.offset, c.n);
    EXPECT_EQ(got.size(), c.expected_length) << c.offset;
    EXPECT_EQ(got, by_pread) << c.offset;
    EXPECT_EQ(got, bytes.substr(c.offset, c.expected_length)) << c.offset;
    EXPECT_EQ(read_at(*file, 100, 50), bytes.substr(100, 50)) << "after " << c.offset;
  }
}

// The same with SIGBUS blocked when the platform is made (a signal mask the process was
// started with): a blocked SIGBUS of a fault would end the process, so the platform unblocks
// it.
TEST(PosixFileReadAtDeathTest, ACutFileReadsShortThoughSigbusWasBlockedAtTheStart) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  TempDir dir;
  testing::write_file(dir.file("TEXT.bin"), random_bytes(8 * page));
  EXPECT_EXIT(
      {
        sigset_t bus;
        sigemptyset(&bus);
        sigaddset(&bus, SIGBUS);
        ::sigprocmask(SIG_BLOCK, &bus, nullptr);
        auto platform = make_system_platform();
        auto file = std::make_unique<MappedFile>(::open(dir.file("TEXT.bin").c_str(), O_RDONLY));
        if (read_at(*file, 7 * page, 16).size() != 16) _exit(3);  // maps the file
        if (::truncate(dir.file("TEXT.bin").c_str(), static_cast<off_t>(2 * page)) != 0) _exit(4);
        _exit(read_at(*file, 5 * page, 100).empty() ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

// A bus error outside a mapped read is not swallowed: the process ends by SIGBUS.
TEST(PosixFileReadAtDeathTest, ABusErrorElsewhereStillEndsTheProcess) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  TempDir dir;
  testing::write_file(dir.file("OTHER.bin"), random_bytes(2 * page));
  auto platform = make_system_platform();  // installs the handler of mapped reads
  EXPECT_EXIT(
      {
        int fd = ::open(dir.file("OTHER.bin").c_str(), O_RDWR);
        void* map = ::mmap(nullptr, 2 * page, PROT_READ, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED || ::ftruncate(fd, 0) != 0) _exit(3);
        volatile char c = static_cast<volatile char*>(map)[page];
        _exit(c == 0 ? 4 : 5);
      },
      ::testing::KilledBySignal(SIGBUS), "");
}

// A file that cannot be mapped (here one open for writing only) fails as pread fails.
TEST(PosixFileReadAt, AFileThatCannotBeMappedFailsAsPreadFails) {
  TempDir dir;
  auto platform = make_system_platform();
  auto file = platform->create(dir.file("OUT.txt"), Location::kCreateReport);
  file->write("some bytes", Location::kWriteBanner);
  try {
    read_at(*file, 0, 4);
    FAIL() << "a read of a file open for writing only succeeded";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, code::kOtherError);
    EXPECT_EQ(f.location, Location::kReadText);
  }
}

// The report file keeps the last report until it is emptied (a run that gives it up before
// then leaves it as it was), and from then on holds exactly what the run wrote to it; the
// last report stays on disk only until the first write, and a file emptied and given up
// before any write is left empty all the same.
TEST(PosixReportFile, HoldsOnlyWhatTheRunWroteWhateverItHeldBefore) {
  const std::string last_report(100000, 'x');
  struct Case {
    std::string before;
    std::vector<std::string> writes;
    enum { kClose, kGiveUp, kCutBack } end;
    std::string after;
    bool emptied = true;  // truncate(0) once opened, as the run does once its work files are made
  } cases[] = {
      {last_report, {}, Case::kGiveUp, last_report, false},
      {last_report, {}, Case::kClose, last_report, false},
      {"", {"ab", "cde"}, Case::kClose, "abcde"},
      {last_report, {"ab", "cde"}, Case::kClose, "abcde"},
      {"y", {"abc"}, Case::kClose, "abc"},
      {last_report, {}, Case::kClose, ""},
      {last_report, {}, Case::kGiveUp, ""},
      {last_report, {"", "ab"}, Case::kGiveUp, "ab"},
      {last_report, {"ab", "cde"}, Case::kCutBack, "a"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    testing::write_file(dir.file("quorvane.txt"), c.before);
    {
      auto platform = make_system_platform();
      auto report = platform->create_report(dir.file("quorvane.txt"), {}, Location::kCreateReport);
      EXPECT_EQ(report->size(Location::kWriteBanner), c.before.size());
      if (c.emptied) {
        report->truncate(0, Location::kCreateReport);
        EXPECT_EQ(report->size(Location::kWriteBanner), 0u);
      }
      for (const std::string& bytes : c.writes) report->write(bytes, Location::kWriteBanner);
      if (c.end == Case::kCutBack) report->truncate(1, Location::kWriteReportLine);
      if (c.end != Case::kGiveUp) report->close(Location::kCloseReport);
    }
    EXPECT_EQ(testing::read_file(dir.file("quorvane.txt")), c.after)
        << c.before.size() << " bytes before, " << c.writes.size() << " writes";
  }
}

// The descriptors this process has open.
int open_descriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// An allocation refused while a file is opened, at each allocation in turn, leaves no
// descriptor open. Refused at the last of them, once the report file is open and locked, it
// leaves the last report as it was, as a run that gives the file up before emptying it does.
TEST(PosixOpen, ARefusedAllocationWhileAFileIsOpenedLeavesNoDescriptorBehind) {
  TempDir dir;
  const std::string path = dir.file("quorvane.txt");
  auto platform = make_system_platform();
  using Open = std::function<std::unique_ptr<File>(Platform&, const std::string&, Location)>;
  const std::pair<const char*, Open> opens[] = {
      {"open_read", &Platform::open_read},
      {"open_regular", &Platform::open_regular},
      {"create", &Platform::create},
      {"create_report", [](Platform& platform, const std::string& path, Location location) {
         return platform.create_report(path, {}, location);
       }}};
  for (auto [name, open] : opens) {
    SCOPED_TRACE(name);
    std::string left_by_last_refusal;
    for (int allowed = 0;; ++allowed) {
      testing::write_file(path, "last report\r\n");
      const int before = open_descriptors();
      std::unique_ptr<File> file;
      testing::refuse_allocation_after(allowed);
      try {
        file = open(*platform, path, Location::kCreateReport);
      } catch (const std::bad_alloc&) {
      }
      const bool refused = testing::allocation_refused();
      testing::refuse_allocation_after(-1);
      if (!refused) {
        ASSERT_NE(file, nullptr);
        ASSERT_GT(allowed, 0) << "no allocation to refuse";
        break;
      }
      EXPECT_EQ(file, nullptr);
      // A report file left open would keep its lock, and the next open would wait for it.
      ASSERT_EQ(open_descriptors(), before) << "allocation " << allowed;
      left_by_last_refusal = testing::read_file(path);
    }
    if (std::string(name) == "create_report") {
      EXPECT_EQ(left_by_last_refusal, "last report\r\n");
    }
  }
}

// A work file is opened again only while its name finds the file the run made: one put in
// its place since (in a directory that others may write, anyone can rename a file of theirs
// over it between the run's write and the sort's open) is access denied, and not sorted.
TEST(PosixWorkFiles, AreOpenedAgainOnlyWhileTheirNameFindsTheFileTheRunMade) {
  TempDir dir;
  auto platform = make_system_platform();
  const std::string unsorted = dir.file("w.tmp");
  std::unique_ptr<File> file = platform->create(unsorted, Location::kCreateUnsorted);
  file->write("b\r\na\r\n", Location::kWriteUnsorted);
  file->close(Location::kCloseUnsorted);
  testing::write_file(dir.file("forged"), "forged\r\n");
  ASSERT_EQ(::rename(dir.file("forged").c_str(), unsorted.c_str()), 0);
  try {
    platform->sort({.input = unsorted,
                    .open_input = Location::kOpenSortInput,
                    .output = dir.file("w.tmo"),
                    .create_output = Location::kCreateSorted,
                    .start = Location::kRunSort});
    ADD_FAILURE() << "the file put in the unsorted work file's place was sorted";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, code::kAccessDenied);
    EXPECT_EQ(f.location, Location::kOpenSortInput);
  }
}

// A first write that fails leaves only the bytes it wrote, none of the last report.
TEST(PosixReportFile, AFirstWriteThatFailsLeavesNothingOfTheLastReport) {
  TempDir dir;
  testing::write_file(dir.file("quorvane.txt"), std::string(100000, 'x'));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{3, 3};  // the file may grow to 3 bytes: a write of 10 stores 3, then fails
    ::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    auto platform = make_system_platform();
    auto report = platform->create_report(dir.file("quorvane.txt"), {}, Location::kCreateReport);
    try {
      report->truncate(0, Location::kCreateReport);
      report->write("0123456789", Location::kWriteBanner);
    } catch (const Failure& f) {
      _exit(f.location == Location::kWriteBanner ? 0 : 4);
    }
    _exit(5);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(testing::read_file(dir.file("quorvane.txt")), "012");
}

}  // namespace
}  // namespace quorvane
