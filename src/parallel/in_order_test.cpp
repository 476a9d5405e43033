#include "parallel/in_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "parallel/parallel_for.h"
#include "support/test_threads.h"

namespace quorvane {
namespace {

TEST(InOrder, DeliversInTheItemsOrderWhicheverOrderTheyAreDoneIn) {
  std::vector<std::size_t> order(50);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::vector<std::size_t> delivered;
  InOrder in_order(order.size(), [&](std::size_t i, std::string&& result) {
    EXPECT_EQ(result, "item " + std::to_string(i));
    delivered.push_back(i);
  });
  std::vector<bool> done(order.size(), false);
  for (std::size_t i : order) {
    in_order.done(i, "item " + std::to_string(i));
    done[i] = true;
    // Every item before the first not yet done is delivered at once.
    std::size_t first_not_done = 0;
    while (first_not_done < done.size() && done[first_not_done]) ++first_not_done;
    EXPECT_EQ(in_order.delivered(), first_not_done);
  }
  std::vector<std::size_t> all(order.size());
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(delivered, all);
}

TEST(InOrder, ADeliveryThatThrowsEndsTheDeliveries) {
  std::vector<std::size_t> delivered;
  InOrder in_order(5, [&](std::size_t i, std::string&&) {
    if (i == 2) throw std::runtime_error("full");
    delivered.push_back(i);
  });
  in_order.done(1, "b");
  in_order.done(3, "d");
  EXPECT_FALSE(in_order.failed());
  in_order.done(2, "c");  // held: 0 is not done
  in_order.done(0, "a");  // delivers 0 and 1, then 2 throws
  EXPECT_TRUE(in_order.failed());
  in_order.done(4, "e");
  EXPECT_EQ(delivered, (std::vector<std::size_t>{0, 1}));
  EXPECT_THROW(in_order.rethrow_failure(), std::runtime_error);
}

TEST(InOrder, TakesResultsFromSeveralThreadsAtOnce) {
  testing::PlainThreads threads;
  std::string joined;
  InOrder in_order(400, [&](std::size_t, std::string&& result) { joined += result; });
  parallel_for(threads, 400, 8, [&](std::size_t i) { in_order.done(i, std::to_string(i) + ","); });
  std::string expected;
  for (int i = 0; i < 400; ++i) expected += std::to_string(i) + ",";
  EXPECT_EQ(joined, expected);
  EXPECT_NO_THROW(in_order.rethrow_failure());
}

// The room is counted from the first item not yet delivered: an item within `ahead` of it
// starts at once (one thread alone would wait for ever otherwise).
TEST(InOrder, AnItemWithinReachOfTheFirstNotDeliveredStartsAtOnce) {
  InOrder in_order(
      6, [](std::size_t, std::string&&) {}, 2);
  EXPECT_TRUE(in_order.wait_for_room(0));
  EXPECT_TRUE(in_order.wait_for_room(1));
  for (std::size_t i : {2u, 1u, 0u}) in_order.done(i, "x");  // 0 to 2 delivered
  EXPECT_EQ(in_order.delivered(), 3u);
  EXPECT_TRUE(in_order.wait_for_room(4));
}

// Item 3 with room for one item past item 0, which is never done: it waits until the
// deliveries are abandoned, and is then not to be started.
TEST(InOrder, AbandonedDeliveriesReleaseTheWaitingAndDropResults) {
  testing::PlainThreads threads;
  std::vector<std::size_t> delivered;
  InOrder in_order(
      4, [&](std::size_t i, std::string&&) { delivered.push_back(i); }, 1);
  bool room = true;
  std::thread waiting = threads.start_thread([&] { room = in_order.wait_for_room(3); });
  in_order.abandon();  // item 0 will never be done
  waiting.join();
  EXPECT_FALSE(room);
  in_order.done(0, "a");
  EXPECT_TRUE(delivered.empty());
}

}  // namespace
}  // namespace quorvane
