/*
 * Checks that an animation block sets model values at once while tracking a running animation, and
 * that its completion fires from the test clock or the main queue. Timing is driven only through
 * the fixture's clock() and queue(). The last cases measure the presentation layer mid-flight
 * against each timing curve.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Animation.hpp"
#include "platform/ui/View.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::AnimationOptions;
using kit::View;

class AnimationTest : public support::TestEnvironment {};

// The completion is due at delay plus duration, 0.1 + 0.3 = 0.4 s, so 0.39 s is just short of it
// and 0.01 s more reaches it.
TEST_F(AnimationTest, ValuesApplyAtOnceAndCompletionRunsAfterDelayPlusDuration) {
  auto view = std::make_shared<View>(kit::Rect(0, 0, 10, 10));
  std::vector<bool> finished;
  View::animate(
      0.3, 0.1, AnimationOptions::curveEaseIn, [&] { view->setAlpha(0); },
      [&](bool done) { finished.push_back(done); });
  EXPECT_EQ(view->alpha(), 0);
  ASSERT_EQ(view->runningAnimations().size(), 1u);
  EXPECT_EQ(view->runningAnimations().front()->duration(), 0.3);

  // Draining the queue first shows the completion does not come from a queue turn alone but waits
  // for the clock.
  queue().runUntilIdle();
  clock().advance(0.39);
  EXPECT_TRUE(finished.empty());
  clock().advance(0.01);
  EXPECT_EQ(finished, std::vector<bool>{true});
  EXPECT_TRUE(view->runningAnimations().empty());
}

// A zero duration does not call the completion inside animate; it arrives only once the queue
// runs.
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
  // Ten seconds is well past the plain animation's 3.5 s, so it has finished with true, while the
  // repeating one is still running.
  clock().advance(10);
  EXPECT_TRUE(repeating.empty());  // a repeating animation never ends by itself
  EXPECT_EQ(plain, std::vector<bool>{true});

  View::animate(
      3.5, [&] { view->setAlpha(0.5); }, [&](bool f) { plain.push_back(f); });
  // Removal ends both the new plain animation and the repeating one, so each gets false. No
  // further completion comes when the clock later passes the 3.5 s mark.
  view->layer().removeAllAnimations();
  EXPECT_EQ(plain.size(), 1u);  // the completion comes on the queue's next turn
  queue().runUntilIdle();
  EXPECT_EQ(plain, (std::vector<bool>{true, false}));
  EXPECT_EQ(repeating, std::vector<bool>{false});
  EXPECT_EQ(view->alpha(), 0.5);  // the values stay
  clock().advance(5);
  EXPECT_EQ(plain.size(), 2u);
}

// A view moved 100 points to the right over 1 s shows, on its way, the place its curve gives:
// ease-in-out unless another is asked; a repeating, reversing one after its delay, going out and
// coming back along the same curve.
TEST_F(AnimationTest, ThePresentationFollowsTheCurveAtEveryMoment) {
  struct Case {
    const char* curve;
    AnimationOptions options;
    double delay;
    double at;      // seconds after the call
    double shownX;  // where the view shows
  };
  const auto repeating = AnimationOptions::repeat | AnimationOptions::autoreverse;
  // The expected values match the curves at the fraction t of the second: ease-in is t², so 0.25
  // gives 6.25; ease-out is 1-(1-t)², so 0.25 gives 43.75; ease-in-out is 3t²-2t³, so 0.25 gives
  // 15.625. For the repeating rows the clock starts after the 0.1 s delay: 1.35 s is 0.25 s into
  // the way back, the point ease-in-out reaches at 0.75; 2.6 s is halfway out again.
  const Case cases[] = {
      {"ease-in-out", AnimationOptions::none, 0, 0.25, 15.625},
      {"ease-in-out", AnimationOptions::none, 0, 0.5, 50},
      {"ease-in-out", AnimationOptions::none, 0, 0.75, 84.375},
      {"linear", AnimationOptions::curveLinear, 0, 0.25, 25},
      {"linear", AnimationOptions::curveLinear, 0, 0.75, 75},
      {"ease-in", AnimationOptions::curveEaseIn, 0, 0.25, 6.25},
      {"ease-in", AnimationOptions::curveEaseIn, 0, 0.75, 56.25},
      {"ease-out", AnimationOptions::curveEaseOut, 0, 0.25, 43.75},
      {"ease-out", AnimationOptions::curveEaseOut, 0, 0.75, 93.75},
      {"repeating ease-in-out, before its delay", repeating, 0.1, 0.05, 0},
      {"repeating ease-in-out, going out", repeating, 0.1, 0.35, 15.625},
      {"repeating ease-in-out, coming back", repeating, 0.1, 1.35, 84.375},
      {"repeating ease-in-out, coming back", repeating, 0.1, 1.85, 15.625},
      {"repeating ease-in-out, next cycle", repeating, 0.1, 2.6, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.curve) + " at " + std::to_string(c.at) + " s");
    auto view = std::make_shared<View>(kit::Rect(0, 0, 10, 10));
    View::animate(1.0, c.delay, c.options, [&] { view->setCenter({105, 5}); });
    clock().advance(c.at);
    // The view starts centred at x = 5 and ends at 105, so the shown x is 5 plus the curve's share
    // of the 100 points.
    EXPECT_NEAR(view->presentation(clock().now()).center.x, 5 + c.shownX, 1e-9);
    EXPECT_EQ(view->center().x, 105);  // the model is at the end all along
    // Each case clears its animation and drains the queue so that no completion or running
    // animation carries into the next case.
    view->layer().removeAllAnimations();
    queue().runUntilIdle();
  }
}

TEST_F(AnimationTest, ChangesWithoutAnimationAreNotTracked) {
  auto view = std::make_shared<View>();
  // A change made inside performWithoutAnimation is applied even within an animation block, yet
  // records no animation.
  View::animate(1, [&] { View::performWithoutAnimation([&] { view->setAlpha(0.2); }); });
  EXPECT_TRUE(view->runningAnimations().empty());
  EXPECT_EQ(view->alpha(), 0.2);
}

}  // namespace
