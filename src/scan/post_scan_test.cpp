#include "scan/post_scan.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "scan/first_line_reader.h"
#include "support/area_builder.h"
#include "support/failure_of.h"
#include "support/memory_file.h"
#include "support/test_threads.h"

namespace quorvane {
namespace {

using testing::PlainThreads;

using testing::AreaBuilder;
using testing::MemoryFile;

TEST(RecordCount, AFinalPieceOf91BytesOrMoreCountsAsARecord) {
  const std::pair<std::uint64_t, int> cases[] = {{0, 0},   {90, 0},  {91, 1},  {181, 1},
                                                 {362, 2}, {452, 2}, {453, 3}, {5930917, 32767}};
  for (auto [length, count] : cases) {
    SCOPED_TRACE(length);
    EXPECT_EQ(record_count(length), count);
  }
  try {
    record_count(5930918);
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, code::kOverflow);
    EXPECT_EQ(f.location, Location::kRecordCount);
  }
}

std::vector<SystemEntry> scan(const AreaBuilder& area) {
  MemoryFile header(area.header()), text(area.text());
  TextStore store;
  Tally tally(store);
  scan_posts(header, text, store, tally);
  return tally.entries();
}

TEST(PostScan, GatewayKeysComeFromTheFirstLineOfTheText) {
  AreaBuilder area;
  area.gateway_post("From abc @1:234/567 Fido\rHello")
      .gateway_post("abc @ 1:234/567 FIDONET\r")
      .gateway_post("abc@2:345/6.7\r", "Fido Gateway")
      .gateway_post("1:234/567 fido", "FIDO GATEWAYS")
      .gateway_post("abc\rx@1:1/1 Fido")
      .gateway_post("x @3:3/3\nWWIVnet    Node  9999 Fido\r")  // the line ends at the LF
      .gateway_post("y@4:4/4\n\r")
      .gateway_post("")
      .gateway_post("x@9:9/9 Fido", "FIDO  GATEWAY")  // not a gateway post: code 0
      .gateway_post("x@9:9/9 Fido", std::string("FIDO GATEWA\0", 12));
  std::vector<SystemEntry> got = scan(area);
  const std::pair<std::string, int> expected[] = {
      {"1:234/567", 2}, {" 1:234/567", 1}, {"2:345/6.7", 1}, {"abc", 1},
      {"3:3/3", 1},     {"4:4/4", 1},      {"", 1},          {" 0", 2}};
  ASSERT_EQ(got.size(), std::size(expected));
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].key, expected[i].first);
    EXPECT_EQ(got[i].posts, expected[i].second);
  }
}

TEST(PostScan, TextPositionAndLengthOutsideTheFileGiveTheEmptyKey) {
  AreaBuilder area;
  area.text_bytes("1:2/3 Fido and the rest");
  area.gateway_post_at(1, 5)    // the first five bytes
      .gateway_post_at(1, 100)  // cut at the end of the file
      .gateway_post_at(0, 10)   // before the start
      .gateway_post_at(-5, 10)
      .gateway_post_at(24, 10)     // at the end
      .gateway_post_at(1000, 10)   // past it
      .gateway_post_at(1, 0)       // no length
      .gateway_post_at(1, -32768)  // asks for 0 bytes
      .gateway_post_at(1, -1);     // asks for 32,767 bytes
  std::vector<SystemEntry> got = scan(area);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].key, "1:2/3");
  EXPECT_EQ(got[0].posts, 3);
  EXPECT_EQ(got[1].key, "");
  EXPECT_EQ(got[1].posts, 6);
}

TEST(PostScan, NetworkPostsAreKeyedByTheirCodeAndAShortFinalPieceCounts) {
  AreaBuilder area;
  area.network_post(0).network_post(123).network_post(10000).network_post(-1).network_post(-32768);
  area.raw_record(testing::header_record("Sysop", 9).substr(0, 91));
  std::vector<SystemEntry> got = scan(area);
  std::vector<std::string> keys;
  for (const auto& e : got) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{" 0", " 123", " 10000", "-1", "-32768", " 9"}));
}

int scan_failure(const AreaBuilder& area, Location* location = nullptr) {
  std::optional<Failure> failure = testing::failure_of([&] { scan(area); });
  if (failure && location) *location = failure->location;
  return failure ? failure->code : 0;
}

TEST(PostScan, GatewayFieldsThatDoNotFitFail) {
  struct Case {
    AreaBuilder area;
    int code;
    Location location;
  };
  const std::string gateway = testing::header_record("FIDO GATEWAY", 0, 1, 10);
  Case cases[] = {
      {AreaBuilder().gateway_post_at(1, 32768), code::kOverflow, Location::kLengthRange},
      {AreaBuilder().gateway_post_at(1, -32769), code::kOverflow, Location::kLengthRange},
      {AreaBuilder().gateway_post_at(INT32_MIN, 10), code::kOverflow, Location::kPositionRange},
      {AreaBuilder().raw_record(gateway.substr(0, 176)), code::kOutOfDomain,
       Location::kReadInt32Field},
      {AreaBuilder().raw_record(gateway.substr(0, 180)), code::kOutOfDomain,
       Location::kReadInt32Field},
  };
  for (Case& c : cases) {
    Location location{};
    EXPECT_EQ(scan_failure(c.area, &location), c.code);
    EXPECT_EQ(location, c.location);
  }
  // The position is checked before the length is decoded.
  std::string short_record = testing::header_record("FIDO GATEWAY", 0, INT32_MIN, 0).substr(0, 178);
  Location location{};
  EXPECT_EQ(scan_failure(AreaBuilder().raw_record(short_record), &location), code::kOverflow);
  EXPECT_EQ(location, Location::kPositionRange);
}

TEST(FirstLineReader, ReadsOnlyTheFirstLineAndServesNeighboursFromItsWindow) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += "line " + std::to_string(i) + "\rbody text\r";
  MemoryFile file(bytes);
  FirstLineReader reader(file, 64);
  EXPECT_EQ(reader.first_line(0, bytes.size()), "line 0");
  int reads = file.reads;
  std::size_t second = bytes.find("line 1");
  EXPECT_EQ(reader.first_line(second, 100), "line 1");
  EXPECT_EQ(file.reads, reads);  // inside the same window
  EXPECT_EQ(reader.first_line(second, 3), "lin");
  // A first line longer than the window is gathered across windows.
  std::string long_line(200, 'x');
  MemoryFile other(long_line + "\rrest");
  FirstLineReader across(other, 64);
  EXPECT_EQ(across.first_line(0, 1000), long_line);
  EXPECT_EQ(across.first_line(190, 1000), std::string(10, 'x'));
  EXPECT_EQ(across.first_line(201, 1000), "rest");
  EXPECT_EQ(across.first_line(205, 1000), "");
}

// The texts of an area read ahead on helper threads give the same count, and the same
// failure at the same post, as the texts read one by one.
struct ScanOutcome {
  std::vector<SystemEntry> entries;
  std::optional<Failure> failure;
  int concurrent_reads = 0;
};

ScanOutcome scan_reading_ahead(const AreaBuilder& area, bool ahead, std::uint64_t failing_offset) {
  MemoryFile header(area.header());
  testing::ConcurrentMemoryFile text(area.text(), ahead, failing_offset);
  TextStore store;
  Tally tally(store);
  ScanOutcome outcome;
  PlainThreads threads(3);
  outcome.failure =
      testing::failure_of([&] { scan_posts(header, text, store, tally, {.threads = &threads}); });
  outcome.entries = tally.entries();
  outcome.concurrent_reads = text.concurrent_reads.load();
  return outcome;
}

// 1,500 gateway posts with texts of 5,000 bytes (each takes a read of its own) among network
// posts, short texts that share windows, first lines longer than the first piece, texts past
// the file's end and before its start. The keys are up to `systems` different ones of 60
// bytes, and three of 701.
AreaBuilder read_ahead_area(int systems) {
  AreaBuilder area;
  for (int i = 0; i < 1500; ++i) {
    std::string key = std::to_string(i % systems * 7919 % 1000003);
    key.resize(60, '-');
    if (i % 11 == 0) key = std::string(700, 'x') + std::to_string(i % 3);  // 3 long keys
    std::string text = key + "\r";
    text.resize(i % 13 == 0 ? 100 : 5000, 'b');
    area.gateway_post(text);
    if (i % 7 == 0) area.network_post(static_cast<std::int16_t>(i % 500));
    if (i % 97 == 0) area.gateway_post_at(i % 2 == 0 ? 0 : 100000000, 5000);
  }
  return area;
}

TEST(PostScan, TextsReadAheadGiveTheCountOfTextsReadOneByOne) {
  AreaBuilder area = read_ahead_area(300);
  ScanOutcome one_by_one = scan_reading_ahead(area, false, UINT64_MAX);
  ScanOutcome ahead = scan_reading_ahead(area, true, UINT64_MAX);
  ASSERT_FALSE(one_by_one.failure);
  ASSERT_FALSE(ahead.failure);
  EXPECT_EQ(one_by_one.concurrent_reads, 0);
  EXPECT_GT(ahead.concurrent_reads, 1000);  // the helpers did read
  ASSERT_EQ(ahead.entries.size(), one_by_one.entries.size());
  for (std::size_t i = 0; i < ahead.entries.size(); ++i) {
    EXPECT_EQ(ahead.entries[i].key, one_by_one.entries[i].key) << i;
    EXPECT_EQ(ahead.entries[i].posts, one_by_one.entries[i].posts) << i;
  }
}

TEST(PostScan, AFailedReadAheadEndsTheScanWhereReadingOneByOneEndsIt) {
  // With every key a new one, the keys fill the text store at about the 900th post.
  AreaBuilder area = read_ahead_area(1500);
  const std::string& text = area.text();
  auto offset_of_post = [&](int i) { return text.find(std::to_string(i * 7919 % 1000003) + "-"); };
  struct Case {
    int failing_post;
    int expected_code;
  };
  const Case cases[] = {{400, code::kDeviceFault}, {1400, code::kStoreFull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing_post);
    std::uint64_t failing_offset = offset_of_post(c.failing_post);
    ScanOutcome one_by_one = scan_reading_ahead(area, false, failing_offset);
    ScanOutcome ahead = scan_reading_ahead(area, true, failing_offset);
    ASSERT_TRUE(one_by_one.failure);
    ASSERT_TRUE(ahead.failure);
    EXPECT_EQ(one_by_one.failure->code, c.expected_code);
    EXPECT_EQ(ahead.failure->code, c.expected_code);
    EXPECT_EQ(ahead.failure->location, one_by_one.failure->location);
    EXPECT_EQ(ahead.entries.size(), one_by_one.entries.size());
    EXPECT_GT(ahead.concurrent_reads, 300);
  }
}

// A file in memory that notes how many bytes each read asks for.
class AskingFile : public MemoryFile {
 public:
  using MemoryFile::MemoryFile;
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t n,
                      Location location) override {
    asks.push_back(n);
    return MemoryFile::read_at(offset, buffer, n, location);
  }
  std::vector<std::size_t> asks;
};

TEST(FirstLineReader, ALongTextIsFetchedWithASmallPieceAndShortTextsShareWindows) {
  auto text = [](std::string first_line, std::size_t length) {
    std::string t = first_line + "\r";
    t.resize(length, 'b');
    return t;
  };
  std::string bytes = text("a@1:1/1 Fido", 8000) + text(std::string(699, 'L'), 9000);
  for (int i = 0; i < 100; ++i) bytes += text("x@1:2/" + std::to_string(100 + i), 100);
  AskingFile file(bytes);
  FirstLineReader reader(file, 4096);
  EXPECT_EQ(reader.first_line(0, 8000), "a@1:1/1 Fido");
  EXPECT_EQ(reader.first_line(8000, 9000), std::string(699, 'L'));  // a piece, then a window
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(reader.first_line(17000 + 100 * i, 100), "x@1:2/" + std::to_string(100 + i));
  }
  // 41 short texts start in each window of 4,096 bytes.
  EXPECT_EQ(file.asks, (std::vector<std::size_t>{256, 256, 4096, 4096, 4096, 4096}));
}

}  // namespace
}  // namespace quorvane
