#include "scan/text_read_ahead.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/failure_of.h"
#include "support/memory_file.h"
#include "support/random_text.h"
#include "support/test_threads.h"

namespace quorvane {
namespace {

using testing::PlainThreads;

using ConcurrentFile = testing::ConcurrentMemoryFile;

std::string some_bytes(std::size_t n) {
  return testing::RandomText(7).text(n, "abcdefghijklmnopqrstuvwxyz0123456789");
}

// Takes the piece of `post` as a string; nothing when it was not asked for.
std::optional<std::string> take(TextReadAhead& ahead, std::uint64_t post) {
  char buffer[TextReadAhead::kPieceSize];
  std::ptrdiff_t got = ahead.take(post, buffer);
  if (got < 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(got));
}

TEST(TextReadAhead, GivesEachPostThePieceAReadGivesWithAnyNumberOfHelpers) {
  const std::string bytes = some_bytes(1 << 20);
  for (unsigned helpers = 1; helpers <= TextReadAhead::kMostHelpers; ++helpers) {
    SCOPED_TRACE(helpers);
    ConcurrentFile file(bytes);
    PlainThreads threads;
    TextReadAhead ahead(file, helpers, threads);
    ASSERT_TRUE(ahead.started());
    std::mt19937_64 random(helpers);
    std::vector<std::pair<std::uint64_t, std::size_t>> asked;  // offset, bytes asked
    std::uint64_t post = 0;
    for (int round = 0; round < 200; ++round) {
      // Ask until the room is full, then take some: the helpers go round their slots.
      while (true) {
        std::uint64_t offset = random() % (bytes.size() + 300);  // some past the end
        std::size_t n = 1 + random() % TextReadAhead::kPieceSize;
        if (!ahead.ask(post + asked.size() + 1, offset, n)) break;
        asked.emplace_back(offset, n);
      }
      std::size_t takes = 1 + random() % asked.size();
      for (std::size_t i = 0; i < takes; ++i) {
        ++post;
        auto [offset, n] = asked[i];
        std::string expected = offset < bytes.size() ? bytes.substr(offset, n) : "";
        ASSERT_EQ(take(ahead, post), expected) << post;
      }
      asked.erase(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(takes));
    }
    EXPECT_EQ(file.reads, 0);  // every read was a concurrent one
  }
}

TEST(TextReadAhead, AFailedReadIsTheFailureOfItsPostAndOfNoOther) {
  const std::string bytes = some_bytes(100000);
  ConcurrentFile file(bytes, true, 5000);
  PlainThreads threads;
  TextReadAhead ahead(file, 3, threads);
  ASSERT_TRUE(ahead.started());
  // Posts 1 to 5 at offsets 1000 to 5000, and 6 at 5000 too: 5 and 6 fail.
  for (std::uint64_t post = 1; post <= 5; ++post) ASSERT_TRUE(ahead.ask(post, post * 1000, 10));
  ASSERT_TRUE(ahead.ask(6, 5000, 10));
  ASSERT_TRUE(ahead.ask(9, 9000, 10));
  EXPECT_EQ(take(ahead, 1), bytes.substr(1000, 10));
  // Post 4 takes its piece; 2 and 3, which their posts did not take, are dropped.
  EXPECT_EQ(take(ahead, 4), bytes.substr(4000, 10));
  std::optional<Failure> failure = testing::failure_of([&] { take(ahead, 5); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, code::kDeviceFault);
  EXPECT_EQ(failure->location, Location::kReadText);
  // Post 6's failed read is dropped with it when post 6 does not take it; post 7 was not
  // asked for, and post 9 still gets its piece.
  EXPECT_EQ(take(ahead, 7), std::nullopt);
  EXPECT_EQ(take(ahead, 9), bytes.substr(9000, 10));
  EXPECT_EQ(take(ahead, 10), std::nullopt);
}

TEST(TextReadAhead, HelpersThatCannotAllStartLeaveNoneRunning) {
  PlainThreads first_only(3, 1);
  ConcurrentFile file(some_bytes(1000));
  TextReadAhead ahead(file, 4, first_only);
  EXPECT_FALSE(ahead.started());
  EXPECT_EQ(first_only.asked, 2);
}

TEST(TextReadAhead, EndsWithPiecesAskedAndNotTaken) {
  ConcurrentFile file(some_bytes(100000));
  {
    PlainThreads threads;
    TextReadAhead ahead(file, 4, threads);
    for (std::uint64_t post = 1; ahead.ask(post, post * 100, 256); ++post) {
    }
  }
  EXPECT_LE(file.concurrent_reads.load(), 48);
}

}  // namespace
}  // namespace quorvane
