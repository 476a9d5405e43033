#include "scan/work_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <exception>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quorvane {
namespace {

TEST(WorkQueue, GivesItemsInTheOrderPushedAcrossThreads) {
  WorkQueue<int> queue;
  std::vector<int> got;
  std::thread taker([&] {
    std::deque<int> items;
    while (got.size() < 10000 && queue.pop_all(items))
      got.insert(got.end(), items.begin(), items.end());
  });
  for (int i = 0; i < 10000; ++i) queue.push(i);
  taker.join();
  ASSERT_EQ(got.size(), 10000u);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(got[i], i);
}

// Each side waits for the other on every round, past the time a side looks before it sleeps
// now and then, so a wake-up that is lost hangs the test.
TEST(WorkQueue, ASideThatWaitsIsWokenByEachPush) {
  WorkQueue<int> there, back;
  std::thread echo([&] {
    std::deque<int> items;
    while (there.pop_all(items)) {
      for (int n : items) {
        if (n % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        back.push(n + 1);
      }
    }
  });
  std::deque<int> items;
  for (int i = 0; i < 2000; ++i) {
    there.push(i);
    ASSERT_TRUE(back.pop_all(items));
    ASSERT_EQ(items, std::deque<int>{i + 1});
  }
  there.close();
  echo.join();
}

TEST(WorkQueue, CloseEndsWaitingAndLaterTakesAndDropsWhatIsLeft) {
  WorkQueue<int> queue;
  std::deque<int> waited{7};
  bool taken = true;
  std::thread waiter([&] { taken = queue.pop_all(waited); });
  std::this_thread::sleep_for(std::chrono::milliseconds(2));  // mostly asleep by then
  queue.close();
  waiter.join();
  EXPECT_FALSE(taken);
  EXPECT_TRUE(waited.empty());
  WorkQueue<int> full;
  full.push(1);
  full.push(2);
  full.close();
  full.push(3);
  std::deque<int> items;
  EXPECT_FALSE(full.pop_all(items));
  EXPECT_TRUE(items.empty());
}

// A helper whose task fails hands the failure back in its place among the results and goes
// on with the next task.
TEST(WorkQueue, AHelperThatFailsHandsBackItsFailureInOrder) {
  WorkQueue<int> tasks;
  WorkQueue<std::exception_ptr> results;
  std::thread helper([&] {
    std::deque<int> batch;
    while (tasks.pop_all(batch)) {
      for (int task : batch) {
        try {
          if (task == 3) throw std::runtime_error("task 3");
          results.push(nullptr);
        } catch (...) {
          results.push(std::current_exception());
        }
      }
    }
  });
  for (int i = 0; i < 6; ++i) tasks.push(i);
  std::vector<std::exception_ptr> got;
  std::deque<std::exception_ptr> batch;
  while (got.size() < 6 && results.pop_all(batch))
    got.insert(got.end(), batch.begin(), batch.end());
  ASSERT_EQ(got.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i] != nullptr, i == 3) << i;
  EXPECT_THROW(std::rethrow_exception(got[3]), std::runtime_error);
  tasks.close();
  helper.join();
}

}  // namespace
}  // namespace quorvane
