/*
 * Checks that parallel_for runs the right items, on the right threads, and reports how each ended.
 * Tasks mark what they ran in vectors with one element per item, and the tests compare those marks
 * with the Outcomes returned. Cases with one job can expect an exact set of items, since the items
 * are then taken strictly in order; cases with several jobs claim only what holds for every
 * interleaving.
 */
#include "parallel/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_threads.h"

namespace quorvane {
namespace {

using testing::PlainThreads;
using testing::RefusedThreads;

// An exception_ptr can be read only by throwing it again. The pointer must not be null, so call
// this only for an item that failed.
std::string what_of(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  }
}

TEST(ParallelFor, RunsEveryItemOnceWithAnyNumberOfJobs) {
  // 0 is treated as one job; 40 is still fewer than the 100 items, so the item count does not cut
  // it down.
  for (unsigned jobs : {0u, 1u, 2u, 5u, 40u}) {
    SCOPED_TRACE(jobs);
    PlainThreads threads;
    // Atomic counters, so that an item wrongly run by two jobs at once would still be counted
    // twice.
    std::vector<std::atomic<int>> runs(100);
    Outcomes outcomes = parallel_for(threads, runs.size(), jobs, [&](std::size_t i) { ++runs[i]; });
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].load(), 1) << i;
      EXPECT_TRUE(outcomes.done(i)) << i;
    }
    // With no failure the index is the size, one past the last item.
    EXPECT_EQ(outcomes.first_failed(), runs.size());
    EXPECT_NO_THROW(outcomes.rethrow_first());
  }
}

TEST(ParallelFor, DoesTheWorkOnTheCallersThreadWhenNoThreadCanBeHad) {
  RefusedThreads threads;
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::thread::id> ran_on(10);
  Outcomes outcomes = parallel_for(threads, ran_on.size(), 4,
                                   [&](std::size_t i) { ran_on[i] = std::this_thread::get_id(); });
  EXPECT_EQ(threads.asked, 1);  // refused once, then no more asked
  for (std::size_t i = 0; i < ran_on.size(); ++i) {
    EXPECT_EQ(ran_on[i], caller) << i;
    EXPECT_TRUE(outcomes.done(i));
  }
}

TEST(ParallelFor, StartsNoThreadThatWouldFindNoItem) {
  // Fewer items than jobs: a thread for each item but the caller's first, none for one item or
  // none (a list run of one area with -j 16, say).
  for (std::size_t count : {0u, 1u, 3u}) {
    SCOPED_TRACE(count);
    PlainThreads threads(3, 100);  // counts the threads asked for
    std::vector<std::atomic<int>> runs(count);
    parallel_for(threads, count, 16, [&](std::size_t i) { ++runs[i]; });
    // For 3 items the 16 jobs are cut to 3, and the caller is one of them: 2 threads asked for.
    // For 0 or 1 item the starting loop is never entered.
    EXPECT_EQ(threads.asked, count > 1 ? static_cast<int>(count) - 1 : 0);
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
  }
}

TEST(ParallelFor, GivesTheFirstFailureInTheOrderOfTheItems) {
  // Items 7 and 3 fail, 7 first in time on one job when the order is reversed by the task.
  for (unsigned jobs : {1u, 4u}) {
    SCOPED_TRACE(jobs);
    PlainThreads threads;
    Outcomes outcomes = parallel_for(threads, 10, jobs,
                                     [](std::size_t i) {
                                       if (i == 3 || i == 7)
                                         throw std::runtime_error("item " + std::to_string(i));
                                     },
                                     {.stop_at_failure = false});
    // Without stop_at_failure both failures are kept, and the lower item number wins whichever job
    // finished first.
    EXPECT_EQ(outcomes.first_failed(), 3u);
    EXPECT_EQ(what_of(outcomes.failure(3)), "item 3");
    EXPECT_EQ(what_of(outcomes.failure(7)), "item 7");
    for (std::size_t i : {0u, 1u, 2u, 4u, 5u, 6u, 8u, 9u}) EXPECT_TRUE(outcomes.done(i)) << i;
    EXPECT_FALSE(outcomes.done(3));
    EXPECT_THROW(
        {
          try {
            outcomes.rethrow_first();
          } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "item 3");
            // Thrown on so that the EXPECT_THROW around it sees the exception too.
            throw;
          }
        },
        std::runtime_error);
  }
}

TEST(ParallelFor, StartsNoItemAfterAFailureOrAStop) {
  PlainThreads threads;
  std::vector<int> ran(10, 0);
  Outcomes failed = parallel_for(threads, ran.size(), 1, [&](std::size_t i) {
    ran[i] = 1;
    if (i == 4) throw std::runtime_error("four");
  });
  // The one job meets the failure at item 4, then takes 5, finds it past the failure and returns.
  EXPECT_EQ(ran, (std::vector<int>{1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(failed.first_failed(), 4u);
  EXPECT_FALSE(failed.done(5));
  // Neither done nor failed: that is how an item that was never started looks.
  EXPECT_FALSE(failed.failure(5));

  std::vector<int> stopped(10, 0);
  int asked = 0;
  Outcomes outcomes =
      parallel_for(threads, stopped.size(), 1, [&](std::size_t i) { stopped[i] = 1; },
                   {.stop_requested = [&asked] { return ++asked > 6; }});
  EXPECT_EQ(stopped, (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_FALSE(outcomes.done(6));
  // A stop is no failure, so the index is the size, 10.
  EXPECT_EQ(outcomes.first_failed(), 10u);
}

TEST(ParallelFor, KeepsEveryItemBeforeAFailureWhicheverJobTookIt) {
  // With several jobs, an item after the failing one may already run; every item before it
  // runs all the same.
  PlainThreads threads;
  // Repeated because the interleaving of the 8 jobs differs from round to round.
  for (int round = 0; round < 20; ++round) {
    Outcomes outcomes = parallel_for(threads, 50, 8, [](std::size_t i) {
      if (i == 20) throw std::runtime_error("twenty");
    });
    // Items 0 to 19 are taken before 20 is, and a failure at 20 holds back only larger numbers.
    // ASSERT ends the test at the first miss.
    for (std::size_t i = 0; i < 20; ++i) ASSERT_TRUE(outcomes.done(i)) << i;
    ASSERT_EQ(outcomes.first_failed(), 20u);
  }
}

}  // namespace
}  // namespace quorvane
