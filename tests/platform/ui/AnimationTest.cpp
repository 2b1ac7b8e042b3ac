#include <gtest/gtest.h>

#include "platform/ui/Animation.hpp"
#include "platform/ui/View.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::AnimationOptions;
using kit::View;

class AnimationTest : public support::TestEnvironment {};

TEST_F(AnimationTest, ValuesApplyAtOnceAndCompletionRunsAfterDelayPlusDuration) {
  auto view = std::make_shared<View>(kit::Rect(0, 0, 10, 10));
  std::vector<bool> finished;
  View::animate(
      0.3, 0.1, AnimationOptions::curveEaseIn, [&] { view->setAlpha(0); },
      [&](bool done) { finished.push_back(done); });
  EXPECT_EQ(view->alpha(), 0);
  ASSERT_EQ(view->runningAnimations().size(), 1u);
  EXPECT_EQ(view->runningAnimations().front()->duration(), 0.3);

  queue().runUntilIdle();
  clock().advance(0.39);
  EXPECT_TRUE(finished.empty());
  clock().advance(0.01);
  EXPECT_EQ(finished, std::vector<bool>{true});
  EXPECT_TRUE(view->runningAnimations().empty());
}

TEST_F(AnimationTest, ZeroDurationStillCompletesLater) {
  bool done = false;
  View::animate(
      0, [] {}, [&](bool) { done = true; });
  EXPECT_FALSE(done);
  queue().runUntilIdle();
  EXPECT_TRUE(done);
}

TEST_F(AnimationTest, RemovingAnimationsCompletesUnfinishedAndRepeatRunsUntilRemoved) {
  auto view = std::make_shared<View>();
  std::vector<bool> plain, repeating;
  View::animate(
      3.5, [&] { view->setAlpha(0); }, [&](bool f) { plain.push_back(f); });
  View::animate(
      1.0, 0.1, AnimationOptions::repeat | AnimationOptions::autoreverse,
      [&] {
        view->setCenter({0, -8});
      },
      [&](bool f) { repeating.push_back(f); });
  clock().advance(10);
  EXPECT_TRUE(repeating.empty());  // a repeating animation never ends by itself
  EXPECT_EQ(plain, std::vector<bool>{true});

  View::animate(
      3.5, [&] { view->setAlpha(0.5); }, [&](bool f) { plain.push_back(f); });
  view->layer().removeAllAnimations();
  EXPECT_EQ(plain.size(), 1u);  // the completion comes on the queue's next turn
  queue().runUntilIdle();
  EXPECT_EQ(plain, (std::vector<bool>{true, false}));
  EXPECT_EQ(repeating, std::vector<bool>{false});
  EXPECT_EQ(view->alpha(), 0.5);  // the values stay
  clock().advance(5);
  EXPECT_EQ(plain.size(), 2u);
}

TEST_F(AnimationTest, ChangesWithoutAnimationAreNotTracked) {
  auto view = std::make_shared<View>();
  View::animate(1, [&] { View::performWithoutAnimation([&] { view->setAlpha(0.2); }); });
  EXPECT_TRUE(view->runningAnimations().empty());
  EXPECT_EQ(view->alpha(), 0.2);
}

}  // namespace
