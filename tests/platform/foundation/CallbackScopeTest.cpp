/*
 * Tests kit::CallbackScope, which hands out wrapped callables that run their target only while the
 * scope that wrapped them is alive and has not invalidated them since. Owner posts a wrapped reply
 * through the main queue's asyncAfter and silences earlier replies with reload, as a screen would.
 * The tests advance the virtual clock to fire replies after destroying the owner, after
 * invalidating, and after dropping a bare scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

// An owner that starts slow work and keeps what comes back, as a screen does.
class Owner {
 public:
  explicit Owner(std::vector<std::string>& heard) : heard_(heard) {}
  void load(double seconds, std::string reply) {
    kit::MainQueue::main().asyncAfter(
        seconds, [done = replies_.wrap([this](const std::string& text) { heard_.push_back(text); }),
                  reply] { done(reply); });
  }
  void reload() { replies_.invalidate(); }

 private:
  std::vector<std::string>& heard_;
  // Members are destroyed in reverse order, so the scope goes before heard_ and no reply can reach
  // it afterwards.
  kit::CallbackScope replies_;  // last
};

class CallbackScopeTest : public support::TestEnvironment {};

TEST_F(CallbackScopeTest, AReplyAfterItsOwnerIsGoneReachesNobodyAndKeptNothingAlive) {
  std::vector<std::string> heard;
  auto owner = std::make_shared<Owner>(heard);
  owner->load(1, "first");
  // Due at 5, so it is still queued when the owner is destroyed below.
  owner->load(5, "late");
  clock().advance(1);
  EXPECT_EQ(heard, std::vector<std::string>{"first"});

  std::weak_ptr<Owner> weak = owner;
  owner.reset();
  EXPECT_TRUE(weak.expired()) << "the pending reply does not hold its owner";
  // The queued task still runs at 5, but its wrapped callable does nothing.
  clock().advance(5);
  EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

TEST_F(CallbackScopeTest, InvalidatingSilencesEarlierCallbacksOnly) {
  std::vector<std::string> heard;
  Owner owner(heard);
  owner.load(2, "superseded");
  owner.reload();
  // Wrapped after the invalidation, so this reply fires at 1 while "superseded" fires silently at
  // 2.
  owner.load(1, "current");
  clock().advance(2);
  EXPECT_EQ(heard, std::vector<std::string>{"current"});
}

TEST_F(CallbackScopeTest, WrappedCallablesFitAnyCompletionShapeAndShareTheirScope) {
  auto scope = std::make_unique<kit::CallbackScope>();
  int sum = 0;
  std::function<void(int, const std::string&, bool)> completion =
      scope->wrap([&](int n, const std::string& text, bool ok) {
        sum += n + static_cast<int>(text.size()) + (ok ? 1 : 0);
      });
  std::function<void()> timer = scope->wrap([&] { sum += 100; });
  auto copy = completion;
  completion(1, "ab", true);
  copy(1, "", false);
  timer();
  // 1+2+1 from the first call, 1+0+0 from the copy, and 100 from the timer make 105.
  EXPECT_EQ(sum, 105);
  scope.reset();
  completion(1, "ab", true);
  copy(1, "", false);
  timer();
  // Once the scope is gone, every wrapped callable and copy is a no-op, so the sum stays 105.
  EXPECT_EQ(sum, 105);
}

}  // namespace
