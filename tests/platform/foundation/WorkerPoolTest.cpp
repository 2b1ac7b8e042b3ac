#include "platform/foundation/WorkerPool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Tasks run side by side, one on each thread: each of these waits until all have started, which
// only happens if they run at once. Tasks queued one by one or many at once all run; what is
// queued when the pool finishes still runs, the threads are joined, and a task posted later runs at
// once on the thread that posts it.
TEST(WorkerPoolTest, TasksRunSideBySideAndFinishingRunsWhatIsQueued) {
  kit::WorkerPool pool(3);
  ASSERT_EQ(pool.threadCount(), 3);
  std::mutex mutex;
  std::condition_variable allStarted;
  int started = 0;
  std::set<std::thread::id> threads;
  bool together = true;
  for (int i = 0; i < 3; ++i) {
    pool.async([&] {
      std::unique_lock lock(mutex);
      threads.insert(std::this_thread::get_id());
      ++started;
      allStarted.notify_all();
      together &= allStarted.wait_for(lock, std::chrono::seconds(30), [&] { return started == 3; });
    });
  }
  std::atomic<int> queued{0};
  std::vector<kit::WorkerPool::Task> batch(20, [&] { ++queued; });
  pool.async(std::move(batch));  // queued at once
  pool.waitUntilIdle();
  EXPECT_TRUE(together);
  EXPECT_EQ(threads.size(), 3u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
  EXPECT_EQ(queued, 20);

  // Each waits until finishing has begun, so that most are still queued then.
  bool finishing = false;
  std::condition_variable finishingBegan;
  for (int i = 0; i < 20; ++i) {
    pool.async([&] {
      {
        std::unique_lock lock(mutex);
        finishingBegan.wait(lock, [&] { return finishing; });
      }
      ++queued;
    });
  }
  {
    std::lock_guard lock(mutex);
    finishing = true;
  }
  finishingBegan.notify_all();
  pool.finish();
  EXPECT_EQ(queued, 40);
  std::thread::id later;
  pool.async([&] { later = std::this_thread::get_id(); });
  EXPECT_EQ(later, std::this_thread::get_id());
  pool.waitUntilIdle();
  pool.finish();  // a second time changes nothing
}

}  // namespace
