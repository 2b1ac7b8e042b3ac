#include "platform/foundation/MainQueue.hpp"

#include <atomic>
#include <thread>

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

TEST(RealClockQueue, RunForWaitsForTimersInRealTime) {
  auto queue = std::make_shared<kit::MainQueue>(std::make_shared<kit::RealClock>());
  bool fired = false;
  queue->asyncAfter(0.02, [&] { fired = true; });
  queue->runFor(0.2);
  EXPECT_TRUE(fired);
}

}  // namespace
