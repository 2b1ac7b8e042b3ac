#include "platform/foundation/MainQueue.hpp"

#include <gtest/gtest-spi.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/foundation/Timer.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using support::TestEnvironment;

class MainQueueTest : public TestEnvironment {};

TEST_F(MainQueueTest, TasksRunInTimeOrderEachAtItsOwnMoment) {
  std::vector<std::pair<std::string, double>> ran;
  const double start = clock().now();
  auto record = [&](std::string name) {
    return [&, name] { ran.emplace_back(name, clock().now() - start); };
  };
  queue().asyncAfter(3.0, record("three"));
  queue().asyncAfter(1.0, record("one"));
  queue().asyncAfter(2.0, [&, record] {
    ran.emplace_back("two", clock().now() - start);
    queue().asyncAfter(0.5, record("two and a half"));
  });
  queue().async(record("now"));
  auto cancelled = queue().asyncAfter(1.5, record("cancelled"));
  cancelled.cancel();

  queue().runUntilIdle();
  ASSERT_EQ(ran.size(), 1u);

  clock().advance(2.9);
  clock().advance(50.0);
  const std::vector<std::pair<std::string, double>> expected{
      {"now", 0.0}, {"one", 1.0}, {"two", 2.0}, {"two and a half", 2.5}, {"three", 3.0}};
  EXPECT_EQ(ran, expected);
  EXPECT_NEAR(clock().now() - start, 52.9, 1e-6);
}

TEST_F(MainQueueTest, RepeatingTimerFiresEveryIntervalUntilInvalidated) {
  int fired = 0;
  auto timer = kit::Timer::scheduled(1.0, true, [&](kit::Timer& t) {
    if (++fired == 3)
      t.invalidate();
  });
  queue().runFor(10.0);
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(timer->isValid());

  int once = 0;
  auto oneOff = kit::Timer::scheduled(5.0, false, [&](kit::Timer&) { ++once; });
  auto stopped = kit::Timer::scheduled(5.0, false, [&](kit::Timer&) { ADD_FAILURE(); });
  stopped->invalidate();
  queue().runFor(20.0);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(oneOff->isValid());
}

TEST_F(MainQueueTest, InvalidatingATimerReleasesWhatItsBlockHeld) {
  auto owner = std::make_shared<int>(7);
  std::weak_ptr<int> watch = owner;
  auto timer = kit::Timer::scheduled(3600.0, true, [owner](kit::Timer&) {});
  owner.reset();
  ASSERT_FALSE(watch.expired());
  timer->invalidate();
  EXPECT_TRUE(watch.expired());
}

// A request waiting on its reply holds the queue it will answer on, while the queue holds the
// request's timeout: replacing the queue must still let both go.
TEST_F(MainQueueTest, AReplacedQueueDropsItsWorkUnrunEvenWhereTheWorkHoldsTheQueue) {
  auto replaced = std::make_shared<kit::MainQueue>(std::make_shared<kit::VirtualClock>());
  kit::MainQueue::install(replaced);
  bool ran = false;
  replaced->async([held = replaced, &ran] { ran = true; });
  replaced->asyncAfter(30.0, [held = replaced, &ran] { ran = true; });
  std::weak_ptr<kit::MainQueue> watch = replaced;
  replaced.reset();

  kit::MainQueue::install(std::make_shared<kit::MainQueue>(std::make_shared<kit::VirtualClock>()));
  EXPECT_TRUE(watch.expired());
  kit::MainQueue::main().runFor(60.0);
  EXPECT_FALSE(ran);

  // Installing the main queue again keeps what it holds.
  auto kept = kit::MainQueue::shared();
  kept->async([&ran] { ran = true; });
  kit::MainQueue::install(kept);
  kept->runUntilIdle();
  EXPECT_TRUE(ran);
}

TEST_F(MainQueueTest, WorkPostedFromOtherThreadsRunsOnTheMainThreadInOrder) {
  std::vector<int> order;
  std::atomic<bool> wrongThread = false;
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < 100; ++i) {
        queue().async([&, w, i] {
          if (!queue().isMainThread())
            wrongThread = true;
          order.push_back(w * 1000 + i);
        });
      }
    });
  }
  for (auto& t : workers)
    t.join();
  waitFor([&] { return order.size() == 400; });
  EXPECT_FALSE(wrongThread);
  for (int w = 0; w < 4; ++w) {
    int last = -1;
    for (int v : order) {
      if (v / 1000 == w) {
        EXPECT_GT(v, last);
        last = v;
      }
    }
  }
}

TEST_F(MainQueueTest, RunUntilGivesUpAfterItsTimeoutWithoutMovingVirtualTime) {
  const double start = clock().now();
  bool fired = false;
  queue().asyncAfter(1.0, [&] { fired = true; });
  EXPECT_FALSE(queue().runUntil([&] { return fired; }, 0.05));
  EXPECT_EQ(clock().now(), start);
  clock().advance(1.0);
  EXPECT_TRUE(fired);
}

// A test that waits for what never comes fails, and goes no further: what follows the wait
// would use what it waited for.
TEST_F(MainQueueTest, AWaitThatIsNeverMetFailsTheTestAndEndsIt) {
  bool wentOn = false;
  bool ended = false;
  EXPECT_NONFATAL_FAILURE(
      {
        try {
          waitFor([] { return false; }, 0.05);
          wentOn = true;
        } catch (const std::exception&) {
          ended = true;
        }
      },
      "timed out");
  EXPECT_FALSE(wentOn);
  EXPECT_TRUE(ended);
}

// Watches the read end of a pipe, reading a byte each time it is ready; can also ask to be woken
// after a real-time delay.
class PipeSource : public kit::MainQueue::Source {
 public:
  PipeSource() { EXPECT_EQ(pipe(fds_), 0); }
  ~PipeSource() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  void write() { EXPECT_EQ(::write(fds_[1], "x", 1), 1); }

  std::optional<std::chrono::steady_clock::duration> prepare(std::vector<pollfd>& fds) override {
    fds.push_back({fds_[0], POLLIN, 0});
    return wakeAfter;
  }
  void dispatch(std::span<const pollfd> fds) override {
    ++dispatches;
    EXPECT_EQ(fds.size(), 1u);
    if (fds[0].revents & POLLIN) {
      char byte;
      EXPECT_EQ(read(fds_[0], &byte, 1), 1);
      ++reads;
    }
  }

  std::optional<std::chrono::steady_clock::duration> wakeAfter;
  int dispatches = 0;
  int reads = 0;

 private:
  int fds_[2] = {-1, -1};
};

TEST_F(MainQueueTest, SourcesAreServedInTheSameWaitAsTasks) {
  auto source = std::make_shared<PipeSource>();
  queue().addSource(source);
  queue().addSource(source);

  // Ready while the queue waits for a task: dispatched, and the task still runs.
  std::thread writer([&] {
    support::eventually([&] { return queue().isWaiting(); });
    source->write();
    queue().async([] {});
  });
  bool ran = false;
  queue().async([&] { ran = true; });
  EXPECT_TRUE(queue().runUntil([&] { return source->reads == 1; }, 30.0));
  writer.join();
  EXPECT_TRUE(ran);

  // pollSources serves the source but runs no task.
  bool task = false;
  queue().async([&] { task = true; });
  source->write();
  queue().pollSources(1.0);
  EXPECT_EQ(source->reads, 2);
  EXPECT_FALSE(task);

  // A source's own time limit ends a wait that nothing else would end (the clock is virtual).
  source->wakeAfter = std::chrono::milliseconds(1);
  const int before = source->dispatches;
  queue().runUntilIdle();
  const auto start = std::chrono::steady_clock::now();
  queue().pollSources(10.0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(source->dispatches, before + 1);

  // A source that is gone or removed is no longer asked.
  std::weak_ptr<PipeSource> gone = source;
  source.reset();
  EXPECT_TRUE(gone.expired());
  queue().pollSources(0.0);
  auto other = std::make_shared<PipeSource>();
  queue().addSource(other);
  queue().removeSource(other.get());
  other->write();
  queue().pollSources(0.0);
  EXPECT_EQ(other->dispatches, 0);
}

TEST(RealClockQueue, RunForWaitsForTimersInRealTime) {
  auto queue = std::make_shared<kit::MainQueue>(std::make_shared<kit::RealClock>());
  bool fired = false;
  queue->asyncAfter(0.02, [&] { fired = true; });
  queue->runFor(0.2);
  EXPECT_TRUE(fired);
}

}  // namespace
