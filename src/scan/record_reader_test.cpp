#include "scan/record_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/buffered_reader.h"
#include "support/failure_of.h"
#include "support/plain_thread.h"

namespace quorvane {
namespace {

using testing::plain_thread;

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

// What `records` calls of next() give, and the failure code that ends them (0 for none).
template <typename Next>
std::pair<std::vector<std::string>, int> take(int records, Next next) {
  std::vector<std::string> got;
  int code = testing::failure_code([&] {
    for (int i = 0; i < records; ++i) got.emplace_back(next(i));
  });
  return {got, code};
}

// Against a reader with one buffer: the same records, the same reads of the same sizes and
// the same failure at the same record, whether the pieces are read on the scan's thread, on
// a thread of their own from the start, or from a later piece on. Pieces of 256 bytes, so
// that records of 181 bytes cross their ends and a thread is worth starting for 4 KB.
TEST(RecordReader, ReadsAndGivesWhatAReaderWithOneBufferDoes) {
  constexpr std::size_t kRecord = 181, kBuffer = 256;
  struct Case {
    std::size_t file_bytes;
    int records;
    int failing_read;
  };
  const Case cases[] = {
      {181 * 100, 100, 0},       // records end where the file does
      {181 * 100 + 90, 100, 0},  // a piece of a record after the last one asked for
      {181 * 99 + 120, 100, 0},  // the last record cut short
      {181 * 200, 120, 0},       // fewer records asked for than the file holds
      {181 * 100, 100, 9},       // a read that fails
      {181 * 100, 100, 1},      {0, 0, 0},
  };
  for (const Case& c : cases) {
    for (int start_at : {-1, 0, 3, 40}) {  // -1: never read ahead
      SCOPED_TRACE(::testing::Message()
                   << c.file_bytes << " bytes, " << c.records << " records, read " << c.failing_read
                   << " fails, ahead " << start_at);
      const std::string bytes = numbered_bytes(c.file_bytes);
      NotingFile one_buffer_file(bytes, c.failing_read);
      BufferedReader one_buffer(one_buffer_file, Location::kReadRecord, kBuffer);
      auto expected = take(c.records, [&](int) { return one_buffer.next(kRecord); });

      NotingFile file(bytes, c.failing_read);
      std::vector<std::size_t> reads_then;
      {
        RecordReader reader(file, Location::kReadRecord, kRecord, c.records, kBuffer, plain_thread);
        auto got = take(c.records, [&](int i) {
          if (i == start_at) reader.read_ahead();
          return reader.next();
        });
        EXPECT_EQ(got, expected);
      }
      // A failure ends the reads at the failing one; otherwise they are the same reads.
      if (c.failing_read == 0) {
        EXPECT_EQ(file.reads, one_buffer_file.reads);
      } else {
        ASSERT_EQ(file.reads.size(), static_cast<std::size_t>(c.failing_read));
        EXPECT_EQ(file.reads,
                  std::vector<std::size_t>(one_buffer_file.reads.begin(),
                                           one_buffer_file.reads.begin() + c.failing_read));
      }
    }
  }
}

// A scan that ends early (a failure of its own) ends the reading thread with it, whatever
// the thread was doing.
TEST(RecordReader, EndingEarlyStopsTheReads) {
  const std::string bytes = numbered_bytes(181 * 1000);
  for (int stop_after : {0, 1, 5, 500}) {
    NotingFile file(bytes);
    {
      RecordReader reader(file, Location::kReadRecord, 181, 1000, 256, plain_thread);
      reader.read_ahead();
      for (int i = 0; i < stop_after; ++i) ASSERT_EQ(reader.next().size(), 181u);
    }
    EXPECT_LT(file.reads.size(), 1000u * 181 / 256 + 1) << stop_after;
  }
}

}  // namespace
}  // namespace quorvane
