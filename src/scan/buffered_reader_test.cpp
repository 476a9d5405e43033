#include "scan/buffered_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/failure.h"
#include "support/failure_of.h"

namespace quorvane {
namespace {

// A file in memory that notes the size of every read and can fail one of them.
class NotingFile : public File {
 public:
  explicit NotingFile(std::string bytes, int failing_read = 0)
      : bytes_(std::move(bytes)), failing_read_(failing_read) {}
  std::size_t read(char* buffer, std::size_t n, Location location) override {
    reads.push_back(n);
    if (static_cast<int>(reads.size()) == failing_read_) fail(code::kDeviceFault, location);
    std::size_t got = std::min(n, bytes_.size() - position_);
    bytes_.copy(buffer, got, position_);
    position_ += got;
    return got;
  }
  std::size_t read_at(std::uint64_t, char*, std::size_t, Location) override { return 0; }
  std::uint64_t size(Location) override { return bytes_.size(); }
  void write(std::string_view, Location) override {}
  void truncate(std::uint64_t, Location) override {}
  void close(Location) override {}

  std::vector<std::size_t> reads;

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  int failing_read_;
};

std::string numbered_bytes(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

// Records of 181 bytes through a buffer of 256: they cross the buffer's ends, each read asks
// for what fills the buffer behind the part of a record left, the last record may be cut
// short, and a read that fails is the failure of the record that needs its bytes.
TEST(BufferedReader, GivesRecordsAcrossItsBufferAndFailsAtTheRecordThatNeedsTheRead) {
  constexpr std::size_t kRecord = 181, kBuffer = 256;
  struct Case {
    std::size_t file_bytes;
    int records;
    int failing_read;
    std::size_t last_record;  // the length of the last record given
    int failing_record;       // the record whose next() fails (0 for none)
  };
  const Case cases[] = {
      {181 * 10, 10, 0, 181, 0},       // records end where the file does
      {181 * 10 + 90, 10, 0, 181, 0},  // a piece of a record after the last one asked for
      {181 * 9 + 120, 10, 0, 120, 0},  // the last record cut short
      {181 * 10, 10, 3, 0, 3},         // the third read fails, at the third record
      {181 * 10, 10, 1, 0, 1},         // the first read fails
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.file_bytes << " bytes, read " << c.failing_read);
    const std::string bytes = numbered_bytes(c.file_bytes);
    NotingFile file(bytes, c.failing_read);
    BufferedReader reader(file, Location::kReadRecord, kBuffer);
    int given = 0;
    std::string last;
    int code = testing::failure_code([&] {
      for (int i = 0; i < c.records; ++i) {
        last = std::string(reader.next(kRecord));
        ++given;
        ASSERT_EQ(last, bytes.substr(i * kRecord, kRecord)) << i;
      }
    });
    if (c.failing_record == 0) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(given, c.records);
      EXPECT_EQ(last.size(), c.last_record);
    } else {
      EXPECT_EQ(code, code::kDeviceFault);
      EXPECT_EQ(given, c.failing_record - 1);
    }
    // The first read fills the buffer; each later one what the record left behind frees.
    ASSERT_FALSE(file.reads.empty());
    EXPECT_EQ(file.reads[0], kBuffer);
    for (std::size_t r = 1; r < file.reads.size(); ++r) EXPECT_GT(file.reads[r], kBuffer - kRecord);
  }
}

// What is at hand is what the last read brought and no record took yet; asking for it reads
// nothing.
TEST(BufferedReader, AtHandIsWhatTheBufferHoldsAndReadsNothing) {
  const std::string bytes = numbered_bytes(1000);
  NotingFile file(bytes);
  BufferedReader reader(file, Location::kReadRecord, 256);
  EXPECT_TRUE(reader.at_hand().empty());
  EXPECT_TRUE(file.reads.empty());
  reader.next(100);
  EXPECT_EQ(reader.at_hand(), bytes.substr(100, 156));
  reader.next(156);
  EXPECT_TRUE(reader.at_hand().empty());
  EXPECT_EQ(file.reads.size(), 1u);
  EXPECT_EQ(reader.next(10), bytes.substr(256, 10));
  EXPECT_EQ(reader.at_hand(), bytes.substr(266, 246));
}

}  // namespace
}  // namespace quorvane
