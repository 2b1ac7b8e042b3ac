#include "platform/foundation/BackgroundQueue.hpp"

#include <gtest/gtest.h>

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

}  // namespace
