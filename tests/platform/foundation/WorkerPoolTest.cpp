#include "platform/foundation/WorkerPool.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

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
      together &= allStarted.wait_for(lock, std::chrono::seconds(10), [&] { return started == 3; });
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

  for (int i = 0; i < 20; ++i) {
    pool.async([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      ++queued;
    });
  }
  pool.finish();
  EXPECT_EQ(queued, 40);
  std::thread::id later;
  pool.async([&] { later = std::this_thread::get_id(); });
  EXPECT_EQ(later, std::this_thread::get_id());
  pool.waitUntilIdle();
  pool.finish();  // a second time changes nothing
}

// Tasks handed over as a batch by a thread that goes on working (a frame's pictures) run off that
// thread's processor: the threads may use every processor the caller may but the one it was on.
// The caller is held to two processors, so the threads are left one, and run there.
TEST(WorkerPoolTest, ABatchRunsOffTheCallersProcessor) {
  cpu_set_t own;
  CPU_ZERO(&own);
  ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
  std::vector<int> two;
  for (int cpu = 0; cpu < CPU_SETSIZE && two.size() < 2; ++cpu) {
    if (CPU_ISSET(cpu, &own))
      two.push_back(cpu);
  }
  if (two.size() < 2)
    GTEST_SKIP() << "a single processor";
  cpu_set_t held;
  CPU_ZERO(&held);
  CPU_SET(two[0], &held);
  CPU_SET(two[1], &held);
  ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof held, &held), 0);
  {
    kit::WorkerPool pool(2);
    std::mutex mutex;
    std::vector<std::pair<cpu_set_t, int>> seen;
    std::vector<kit::WorkerPool::Task> tasks;
    for (int i = 0; i < 4; ++i) {
      tasks.emplace_back([&] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        sched_getaffinity(0, sizeof allowed, &allowed);
        const int on = sched_getcpu();
        std::lock_guard lock(mutex);
        seen.emplace_back(allowed, on);
      });
    }
    pool.async(std::move(tasks));
    pool.waitUntilIdle();
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [allowed, on] : seen) {
      EXPECT_EQ(CPU_COUNT(&allowed), 1);
      EXPECT_TRUE(CPU_ISSET(two[0], &allowed) || CPU_ISSET(two[1], &allowed));
      EXPECT_TRUE(CPU_ISSET(on, &allowed));
    }
  }
  pthread_setaffinity_np(pthread_self(), sizeof own, &own);
}

}  // namespace
