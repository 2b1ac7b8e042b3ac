#include "platform/foundation/BackgroundQueue.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/WorkerThread.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

// A one-off event one thread raises and another waits for.
struct RaisedOnce {
  std::mutex mutex;
  std::condition_variable changed;
  bool raised = false;

  void raise() {
    std::lock_guard lock(mutex);
    raised = true;
    changed.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return raised; });
  }
};

// The shared queue finishes so when the process exits: what was queued runs, in order, the worker
// is joined (no thread of it is left running while the process ends), and a task posted later
// (by a static object's destructor) still runs, at once on the thread that posts it.
TEST(BackgroundQueueTest, FinishingRunsWhatIsQueuedJoinsTheWorkerAndRunsLaterTasksAtOnce) {
  kit::BackgroundQueue queue;
  std::vector<int> ran;
  std::thread::id worker;
  RaisedOnce finishing;
  queue.async([&] {
    worker = std::this_thread::get_id();
    // Still running when finishing begins, the second task queued behind it.
    finishing.wait();
    ran.push_back(1);
  });
  queue.async([&] { ran.push_back(2); });
  finishing.raise();
  // However busy the machine, the tasks here get to run: only a stuck task is given up on.
  queue.finish(std::chrono::minutes(1));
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

namespace {

// What the worker itself lets go of goes at once, not behind the tasks still queued.
TEST(BackgroundQueueTest, ReleasingOnTheWorkerLetsGoAtOnce) {
  kit::BackgroundQueue queue;
  bool goneAtOnce = false;
  queue.async([&] {
    auto object = std::make_shared<int>(0);
    std::weak_ptr<int> alive = object;
    queue.release(std::move(object));
    goneAtOnce = alive.expired();
  });
  queue.waitUntilIdle();
  EXPECT_TRUE(goneAtOnce);
}

}  // namespace

namespace {

// A task that waits until it is let go, shared with it so that it may outlive the test.
struct StuckTask {
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;
  bool released = false;

  void run() {
    std::unique_lock lock(mutex);
    started = true;
    changed.notify_all();
    changed.wait(lock, [this] { return released; });
  }
  void waitUntilStarted() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return started; });
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

// Runs `work` on a thread of its own and tells whether it returned before the guard let go; a
// failure guard only, so that a test of something that must not wait fails instead of hanging.
bool returnsOnItsOwn(const std::function<void()>& work, const std::function<void()>& guard) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread runner([&work, done] {
    work();
    *done = true;
  });
  const bool returned = support::eventually([&] { return done->load(); });
  if (!returned)
    guard();
  runner.join();
  return returned;
}

// A task that never returns holds up finishing only for a while: the worker is abandoned, what
// was queued behind the task never runs (it is let go with the worker's state once the task
// returns), waiting for the queue to be idle no longer waits, and later tasks run at once.
TEST(BackgroundQueueTest, FinishingAbandonsAWorkerStuckInATask) {
  auto stuck = std::make_shared<StuckTask>();
  auto queuedRan = std::make_shared<std::atomic<bool>>(false);
  auto queuedCapture = std::make_shared<int>(0);
  std::weak_ptr<int> queuedAlive = queuedCapture;
  {
    kit::BackgroundQueue queue;
    queue.async([stuck] { stuck->run(); });
    queue.async([queuedRan, capture = std::move(queuedCapture)] { *queuedRan = true; });
    stuck->waitUntilStarted();
    EXPECT_TRUE(returnsOnItsOwn([&] { queue.finish(); }, [&] { stuck->release(); }))
        << "finishing waited for the stuck task";
    queue.waitUntilIdle();
    bool ranAtOnce = false;
    queue.async([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
  }
  stuck->release();
  EXPECT_TRUE(support::eventually([&] { return queuedAlive.expired(); }));
  EXPECT_FALSE(*queuedRan);
}

// A queue an object owns runs tasks that use the object: destroying the queue waits for its task
// for as long as it runs, well past the limit a finish() at exit keeps, and runs what is queued
// behind it, so that nothing the owner frees next is still in use.
TEST(BackgroundQueueTest, DestroyingAQueueWaitsForItsTasksHoweverLong) {
  auto stuck = std::make_shared<StuckTask>();
  auto queue = std::make_unique<kit::BackgroundQueue>();
  bool queuedRan = false;
  queue->async([stuck] { stuck->run(); });
  queue->async([&] { queuedRan = true; });
  stuck->waitUntilStarted();
  std::atomic<bool> destroyed{false};
  RaisedOnce ownerDestroying;
  std::thread owner([&] {
    ownerDestroying.raise();
    queue.reset();
    destroyed = true;
  });
  // Another queue with a stuck task, finished with the exit limit once the owner has begun
  // destroying: once it has given up, a destructor that gave up after that limit would have
  // returned too.
  {
    auto other = std::make_shared<StuckTask>();
    kit::BackgroundQueue limited;
    limited.async([other] { other->run(); });
    other->waitUntilStarted();
    ownerDestroying.wait();
    limited.finish(kit::BackgroundQueue::kFinishLimit);
    other->release();
  }
  EXPECT_FALSE(destroyed) << "the queue went while its task still ran";
  stuck->release();
  owner.join();
  EXPECT_TRUE(queuedRan);
}

// The shared queue finishes so as the process exits: a task stuck for good does not keep the
// process from ending.
TEST(BackgroundQueueTest, TheProcessEndsWithATaskStuckOnTheSharedQueue) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Should the exit wait for the task, the alarm ends the process, and the test fails.
        ::alarm(60);
        auto stuck = std::make_shared<StuckTask>();
        kit::BackgroundQueue::shared().async([stuck] { stuck->run(); });
        stuck->waitUntilStarted();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// Releasing a worker thread whose work is stuck holds up the background queue only for a
// while: the thread is abandoned, and what was posted after it runs.
TEST(WorkerThreadTest, AStuckWorkerIsAbandonedAndHoldsUpNothing) {
  auto stuck = std::make_shared<StuckTask>();
  {
    kit::WorkerThread worker([stuck] { stuck->run(); });
    stuck->waitUntilStarted();
  }
  auto ran = std::make_shared<std::atomic<bool>>(false);
  kit::BackgroundQueue::shared().async([ran] { *ran = true; });
  EXPECT_TRUE(returnsOnItsOwn([&] { support::eventually([&] { return ran->load(); }, 120); },
                              [&] { stuck->release(); }))
      << "the background queue waited for the stuck worker";
  stuck->release();
  kit::BackgroundQueue::shared().waitUntilIdle();
}

// A worker whose work returns is joined, its work and captures let go on its own thread.
TEST(WorkerThreadTest, AWorkerIsJoinedOnceItsWorkReturns) {
  auto capture = std::make_shared<int>(0);
  std::weak_ptr<int> alive = capture;
  std::thread::id ranOn;
  {
    kit::WorkerThread worker(
        [&ranOn, capture = std::move(capture)] { ranOn = std::this_thread::get_id(); });
    EXPECT_TRUE(worker.started());
  }
  kit::BackgroundQueue::shared().waitUntilIdle();
  EXPECT_TRUE(alive.expired());
  EXPECT_NE(ranOn, std::thread::id());
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

}  // namespace
