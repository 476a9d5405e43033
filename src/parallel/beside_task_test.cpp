/*
 * Checks which thread runs a BesideTask's function and how often, once with a source that hands
 * out threads and once with one that refuses them. Each case builds the task, may look at it
 * before waiting, then calls wait() and compares what the function recorded. The function writes
 * to locals of the test, which are read only after wait() or after the task's end.
 */
#include "parallel/beside_task.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/test_threads.h"

namespace quorvane {
namespace {

using testing::PlainThreads;
using testing::RefusedThreads;

TEST(BesideTask, RunsOnAThreadOfItsOwnAndIsWaitedFor) {
  PlainThreads threads;
  std::thread::id ran_on;
  BesideTask task(threads, [&ran_on] { ran_on = std::this_thread::get_id(); });
  EXPECT_TRUE(task.beside());
  task.wait();
  // A default thread id belongs to no thread, so this shows that the function ran at all.
  EXPECT_NE(ran_on, std::thread::id());
  EXPECT_NE(ran_on, std::this_thread::get_id());
}

TEST(BesideTask, RunsOnTheCallersThreadWhenWaitedForWithoutAThread) {
  RefusedThreads threads;
  int runs = 0;
  std::thread::id ran_on;
  BesideTask task(threads, [&] {
    ++runs;
    ran_on = std::this_thread::get_id();
  });
  EXPECT_FALSE(task.beside());
  EXPECT_EQ(runs, 0);
  task.wait();
  // The second wait must find the work done: the count stays 1.
  task.wait();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(BesideTask, ThrowsWhatTheTaskThrewAtEveryWait) {
  for (bool with_thread : {true, false}) {
    SCOPED_TRACE(with_thread);
    PlainThreads plain;
    RefusedThreads refused;
    // The cast gives both arms of the conditional the common base type.
    Threads& threads = with_thread ? static_cast<Threads&>(plain) : refused;
    BesideTask task(threads, [] { throw std::runtime_error("failed"); });
    EXPECT_THROW(task.wait(), std::runtime_error);
    EXPECT_THROW(task.wait(), std::runtime_error);
  }
}

TEST(BesideTask, AnUnstartedTaskIsNotRunWhenNotWaitedFor) {
  RefusedThreads threads;
  int runs = 0;
  {
    // The inner block ends the task's life before the count is read.
    BesideTask task(threads, [&runs] { ++runs; });
  }
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace quorvane
