#include "nodelist/list_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/failure.h"
#include "nodelist/nodelist_reader.h"
#include "nodelist/pointlist_reader.h"
#include "support/memory_file.h"
#include "support/node_lists.h"

namespace quorvane {
namespace {

// Threads of which the first `granted` asked for are started (all: -1), with 7 spare
// processors; counts the threads started and those whose task still runs.
class CountedThreads : public Threads {
 public:
  explicit CountedThreads(int granted = -1) : granted_(granted) {}
  std::thread start_thread(std::function<void()> task) override {
    if (granted_ >= 0 && asked_++ >= granted_) return {};
    ++started;
    ++running;
    return std::thread([this, task = std::move(task)] {
      task();
      --running;
    });
  }
  unsigned spare_processors() const override { return 7; }

  std::atomic<int> started{0};
  std::atomic<int> running{0};

 private:
  int granted_;
  std::atomic<int> asked_{0};
};

// A list's file in memory whose reads through byte `failing_byte` fail with a media error,
// each read after a pause of `pause`.
class FaultyFile : public testing::MemoryFile {
 public:
  FaultyFile(std::string bytes, std::uint64_t failing_byte, std::chrono::microseconds pause)
      : MemoryFile(std::move(bytes)), failing_byte_(failing_byte), pause_(pause) {}
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n,
                      Location location) override {
    std::this_thread::sleep_for(pause_);
    if (offset <= failing_byte_ && failing_byte_ - offset < n) fail(code::kMediaError, location);
    return MemoryFile::read_at(offset, buffer, n, location);
  }

 private:
  std::uint64_t failing_byte_;
  std::chrono::microseconds pause_;
};

// Opens the files of one list, numbered from 0 in the order opened: the list's own (the first
// piece's), the check pass's, the first pass's of a nodelist in pieces, then one for each
// piece after the first.
struct Opener {
  std::string bytes;
  std::size_t failing_file = SIZE_MAX;
  std::uint64_t failing_byte = 0;
  std::chrono::microseconds pause{0};
  std::size_t opened = 0;

  OpenListFile open() {
    return [this] {
      const bool fails = opened++ == failing_file;
      return std::make_unique<FaultyFile>(bytes, fails ? failing_byte : UINT64_MAX, pause);
    };
  }
};

constexpr PieceRule kRule{.from_bytes = 1 << 16, .most = 5};  // 5 pieces with 7 spare

// A nodelist of about 600 KB with points, comments, a node line before its zone and lines
// that do not parse in several pieces.
std::string nodelist() {
  std::string body = ",1,Before_Zone,Nowhere,A,-Unpublished-,300,\r\n";
  for (int zone = 1; zone <= 2; ++zone) {
    body += "Zone," + std::to_string(zone) + ",Zone,Here,A,-Unpublished-,300,\r\n";
    for (int net = 1; net <= 60; ++net) {
      body += "Host," + std::to_string(net) + ",Net,Here,A,-Unpublished-,300,\r\n";
      for (int node = 1; node <= 80; ++node) {
        const std::string n =
            std::to_string(zone) + "_" + std::to_string(net) + "_" + std::to_string(node);
        body += "," + std::to_string(node) + ",Node_" + n + ",Town,A,-Unpublished-,300,\r\n";
        if (node % 40 == 0) body += "Point,1,Point_" + n + ",Kew,A,-Unpublished-,300,\r\n";
        if (node == 33 && net % 20 == 0) body += ",x,Bad,Town,A,-,300,\r\n";
        if (node % 25 == 0) body += ";A comment\r\n";
      }
    }
  }
  return testing::checked_list(body + ",5,Duplicate,Town,A,-Unpublished-,300,\r\n\x1a");
}

std::string pointlist() {
  // A point before any boss, and a line of too few fields.
  std::string body = ",9,Orphan,Nowhere,A,-Unpublished-,300,\r\n";
  for (int boss = 1; boss <= 30; ++boss) {
    if (boss == 20) body += ",1,Too_Few\r\n";
    body += "Boss,1:1/" + std::to_string(boss) + "\r\n";
    for (int point = 1; point <= 5; ++point) {
      body += "," + std::to_string(point) + ",Point_" + std::to_string(boss) + "_" +
              std::to_string(point) + ",Town,A,-Unpublished-,300,\r\n";
    }
  }
  return testing::checked_list(body);
}

std::vector<std::string> keys() {
  std::vector<std::string> keys;
  for (int zone = 1; zone <= 3; ++zone) {
    for (int net = 0; net <= 61; net += 3) {
      for (int node : {0, 1, 5, 33, 40, 80, 81}) {
        const std::string a =
            std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
        keys.push_back(a);
        keys.push_back(a + ".1");
      }
    }
  }
  return keys;
}

// What reading a list came to, every key's lookup as a line.
struct Read {
  ListSummary summary;
  std::vector<std::string> lookups;
};

Read read_of(Directory& directory, ListSummary summary) {
  Read read{.summary = summary, .lookups = {}};
  for (const std::string& key : keys()) {
    const Lookup lookup = directory.look_up_fido_key(key);
    read.lookups.push_back(key + " " + std::string(lookup.status) + " " +
                           (lookup.entry ? lookup.entry->name : ""));
  }
  return read;
}

Read read_by_one_reader(ListKind kind, const std::string& list) {
  Directory directory;
  for (const std::string& key : keys()) directory.want_fido_key(key);
  std::unique_ptr<ListReader> reader;
  if (kind == ListKind::kNodelist) {
    reader = std::make_unique<NodelistReader>(directory);
  } else {
    reader = std::make_unique<PointlistReader>(directory);
  }
  reader->feed(list);
  return read_of(directory, reader->finish());
}

Read read_through(Threads& threads, ListKind kind, Opener& opener) {
  Directory directory;
  ListFiles files(threads, {.kind = kind, .file = "LIST"}, opener.open(), kRule);
  for (const std::string& key : keys()) directory.want_fido_key(key);
  return read_of(directory, files.read(directory));
}

void expect_same(const Read& a, const Read& b) {
  EXPECT_EQ(a.summary.kind, b.summary.kind);
  EXPECT_EQ(a.summary.day_number, b.summary.day_number);
  EXPECT_EQ(a.summary.check, b.summary.check);
  EXPECT_EQ(a.summary.skipped_lines, b.summary.skipped_lines);
  EXPECT_EQ(a.summary.first_skipped_line, b.summary.first_skipped_line);
  EXPECT_EQ(a.summary.entries_held, b.summary.entries_held);
  EXPECT_EQ(a.lookups, b.lookups);
}

TEST(ReadListBytes, ReadsTheWholeAPartOrPassesOver) {
  std::string bytes;
  for (int i = 0; bytes.size() < 200'000; ++i) bytes += std::to_string(i) + ",";
  const struct {
    std::optional<std::uint64_t> length;
    bool feed;
    std::uint64_t read;
  } cases[] = {
      {std::nullopt, true, bytes.size()},
      {70'000, true, 70'000},
      {65'536, true, 65'536},
      {0, true, 0},
      {1'000'000, true, bytes.size()},
      {100'000, false, 100'000},
      {std::nullopt, false, bytes.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length.value_or(0));
    testing::MemoryFile file(bytes);
    std::string fed;
    std::size_t largest = 0;
    const std::function<void(std::string_view)> pass_over;
    const std::function<void(std::string_view)> feed = [&](std::string_view piece) {
      fed += piece;
      largest = std::max(largest, piece.size());
    };
    EXPECT_EQ(read_list_bytes(file, c.length, c.feed ? feed : pass_over), c.read);
    EXPECT_EQ(fed, c.feed ? bytes.substr(0, c.read) : "");
    EXPECT_LE(largest, std::size_t{1} << 16);
    // The file stands where the reading stopped.
    std::string rest;
    read_list_bytes(file, std::nullopt, [&rest](std::string_view piece) { rest += piece; });
    EXPECT_EQ(rest, bytes.substr(c.read));
  }
}

// With every thread asked for, with none, and with only some of them, the passes and pieces
// are made on whichever thread is had, and the list reads as one reader reads it.
TEST(ListFiles, ReadsAsOneReaderWithAnyThreadsHad) {
  for (ListKind kind : {ListKind::kNodelist, ListKind::kPointlist}) {
    const std::string list = kind == ListKind::kNodelist ? nodelist() : pointlist();
    const Read expected = read_by_one_reader(kind, list);
    ASSERT_EQ(expected.summary.check, CheckValue::kMatched);
    ASSERT_GT(expected.summary.skipped_lines, 1u);
    for (int granted : {-1, 0, 1, 2, 4}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " granted " + std::to_string(granted));
      CountedThreads threads(granted);
      Opener opener{.bytes = list};
      expect_same(read_through(threads, kind, opener), expected);
      // The list, the check pass, and for the nodelist the first pass and 4 more pieces.
      EXPECT_EQ(opener.opened, kind == ListKind::kNodelist ? 7u : 2u);
      // Every pass and piece on a thread of its own: the check pass, the first pass, 4 more
      // passing over, 4 more reading pieces; a pointlist's check pass alone.
      const int asked = kind == ListKind::kNodelist ? 10 : 1;
      EXPECT_EQ(threads.started.load(), granted < 0 ? asked : std::min(granted, asked));
      EXPECT_EQ(threads.running.load(), 0);
    }
  }
}

// A read that fails, on any of the list's files, is the list's failure, named by its file,
// whether it was made on a thread of its own or on the caller's.
TEST(ListFiles, AFailedReadInAPassOrAPieceIsTheListsFailure) {
  const std::string nodes = nodelist(), points = pointlist();
  const struct {
    const char* what;
    ListKind kind;
    std::size_t file;
    std::uint64_t byte;
  } cases[] = {
      {"the first piece", ListKind::kNodelist, 0, 10},
      {"the check pass", ListKind::kNodelist, 1, nodes.size() - 1},
      {"the first pass", ListKind::kNodelist, 2, nodes.size() / 2},
      {"the second piece", ListKind::kNodelist, 3, nodes.size() * 3 / 10},
      {"the passing over before the last piece", ListKind::kNodelist, 6, nodes.size() / 2},
      {"the last piece", ListKind::kNodelist, 6, nodes.size() - 10},
      {"a list read whole", ListKind::kPointlist, 0, points.size() - 10},
      {"the check pass of a list read whole", ListKind::kPointlist, 1, 10},
  };
  for (const auto& c : cases) {
    for (int granted : {-1, 0}) {
      SCOPED_TRACE(std::string(c.what) + (granted < 0 ? ", threads" : ", none"));
      CountedThreads threads(granted);
      Opener opener{.bytes = c.kind == ListKind::kNodelist ? nodes : points,
                    .failing_file = c.file,
                    .failing_byte = c.byte};
      ListFiles files(threads, {.kind = c.kind, .file = "NODELIST.TST"}, opener.open(), kRule);
      Directory directory;
      directory.want_fido_key("1:1/1");
      try {
        files.read(directory);
        ADD_FAILURE() << "read without a failure";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.code, code::kMediaError);
        EXPECT_EQ(failure.location, Location::kReadNodeList);
        EXPECT_EQ(failure.file, "NODELIST.TST");
      }
    }
  }
}

TEST(ListFiles, AFailedOpenIsTheListsFailure) {
  CountedThreads threads;
  std::size_t opened = 0;
  const OpenListFile open = [&opened]() -> std::unique_ptr<File> {
    if (opened++ == 2) fail(code::kTooManyFiles, Location::kOpenNodeList);
    return std::make_unique<testing::MemoryFile>(nodelist());
  };
  try {
    ListFiles files(threads, {.kind = ListKind::kNodelist, .file = "NODELIST.TST"}, open, kRule);
    ADD_FAILURE() << "opened without a failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, code::kTooManyFiles);
    EXPECT_EQ(failure.file, "NODELIST.TST");
  }
  EXPECT_EQ(threads.started.load(), 0);
}

// A run that fails while the areas are scanned destroys its lists unread: the passes beside
// it end, however far they came, and no thread of theirs is left.
TEST(ListFiles, ListsDestroyedUnreadLeaveNoThreadRunning) {
  for (int granted : {-1, 1, 3}) {
    SCOPED_TRACE(granted);
    CountedThreads threads(granted);
    Opener opener{.bytes = nodelist(), .pause = std::chrono::microseconds(200)};
    {
      ListFiles files(threads, {.kind = ListKind::kNodelist, .file = "LIST"}, opener.open(), kRule);
    }
    EXPECT_GT(threads.started.load(), 0);
    EXPECT_EQ(threads.running.load(), 0);
  }
}

}  // namespace
}  // namespace quorvane
