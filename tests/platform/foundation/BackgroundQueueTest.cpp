#include "platform/foundation/BackgroundQueue.hpp"

#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// The shared queue finishes so when the process exits: what was queued runs, in order, the worker
// is joined (no thread of it is left running while the process ends), and a task posted later
// (by a static object's destructor) still runs, at once on the thread that posts it.
TEST(BackgroundQueueTest, FinishingRunsWhatIsQueuedJoinsTheWorkerAndRunsLaterTasksAtOnce) {
  kit::BackgroundQueue queue;
  std::vector<int> ran;
  std::thread::id worker;
  queue.async([&] {
    worker = std::this_thread::get_id();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ran.push_back(1);
  });
  queue.async([&] { ran.push_back(2); });
  queue.finish();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_FALSE(queue.isWorkerThread());

  std::thread::id later;
  queue.async([&] {
    later = std::this_thread::get_id();
    ran.push_back(3);
  });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(later, std::this_thread::get_id());
  queue.waitUntilIdle();
  queue.finish();  // a second time changes nothing
}

// The worker runs below the threads that post to it: woken by a post from the painting thread, it
// must not take that thread's processor while a frame is being painted.
TEST(BackgroundQueueTest, TheWorkerRunsAsBackgroundWork) {
  kit::BackgroundQueue queue;
  int policy = -1;
  queue.async([&] { policy = sched_getscheduler(0); });
  queue.waitUntilIdle();
  EXPECT_EQ(policy, SCHED_BATCH);
  EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "the posting thread is left as it was";
}

}  // namespace
