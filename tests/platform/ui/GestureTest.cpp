/*
 * Drives the kit gesture recognizers with made-up touches and checks the states their targets see
 * and the values they report. Each test gets a fresh window holding one area view and attaches
 * recognizers through watch(), which logs every state its target is called with. Touches come
 * either from the ScreenDriver's ready-made gestures (drag, swipe, tap, long press, pinch) or from
 * direct touchDown, touchMove and touchUp calls on the window. Long presses are timed by advancing
 * the environment's clock, and the slow swipe uses driver waits between moves.
 */
#include <gtest/gtest.h>

#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/PinchGestureRecognizer.hpp"
#include "platform/ui/SwipeGestureRecognizer.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::GestureRecognizer;
using kit::Point;
using kit::Rect;
using State = kit::GestureRecognizer::State;

class GestureTest : public support::TestEnvironment {
 protected:
  // The base set-up runs first; then each test builds its own window and area, so recognizers and
  // recorded states never carry over from another test.
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    area = std::make_shared<kit::View>(Rect(0, 200, 375, 400));
    window->addSubview(area);
  }

  // Adds `recognizer` to the area and records the states its targets see.
  template <class R>
  std::shared_ptr<R> watch(std::shared_ptr<R> recognizer) {
    // The target reads the state at the moment of each call, so `states` holds the transitions in
    // order, for example began, changed, ended for a drag.
    recognizer->addTarget([this](GestureRecognizer& r) { states.push_back(r.state()); });
    area->addGestureRecognizer(recognizer);
    return recognizer;
  }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<kit::View> area;
  // Filled only by targets added through watch(); tests clear it between gestures that share one
  // test.
  std::vector<State> states;
};

TEST_F(GestureTest, PanReportsTranslationAndVelocityThroughItsStates) {
  auto pan = watch(std::make_shared<kit::PanGestureRecognizer>());
  std::vector<Point> translations;
  Point endVelocity;
  // This second target runs beside watch()'s target and samples the translation on every call, so
  // the last entry is the distance at the end.
  pan->addTarget([&](GestureRecognizer&) {
    translations.push_back(pan->translation(area.get()));
    if (pan->state() == State::ended)
      endVelocity = pan->velocity(area.get());
  });
  support::ScreenDriver driver(window);
  // The last translation and the end velocity must come back as these two points.
  driver.drag(*area, {0, -200}, {0, -600});

  // At least three calls are needed: began, one or more changed, ended.
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(states.front(), State::began);
  EXPECT_EQ(states[1], State::changed);
  EXPECT_EQ(states.back(), State::ended);
  EXPECT_EQ(translations.back(), (Point{0, -200}));
  // Times on a clock of seconds since 1970 carry about a microsecond of rounding.
  EXPECT_NEAR(endVelocity.y, -600, 0.01);
  EXPECT_NEAR(endVelocity.x, 0, 0.01);
  // Once ended, the recognizer has gone back to possible, so a new drag can start it again.
  EXPECT_EQ(pan->state(), State::possible);  // ready for the next drag

  // A move within the 10-point slop is no pan.
  states.clear();
  // A 6-point drag stays inside the slop, so the target is never called, not even with a failed
  // state.
  driver.drag(*area, {6, 0});
  EXPECT_TRUE(states.empty());
}

// The target zeroes the translation after each reading, so each step is only the distance since
// the previous call. The steps must still add up to the whole 100-point drag.
TEST_F(GestureTest, SetTranslationRebasesTheDistance) {
  auto pan = std::make_shared<kit::PanGestureRecognizer>();
  std::vector<double> steps;
  pan->addTarget([&](GestureRecognizer&) {
    steps.push_back(pan->translation(nullptr).x);
    pan->setTranslation({0, 0}, nullptr);
  });
  area->addGestureRecognizer(pan);
  support::ScreenDriver driver(window);
  driver.drag(*area, {100, 0});
  double total = 0;
  for (double s : steps)
    total += s;
  EXPECT_NEAR(total, 100, 1e-9);
  // More than two steps shows the rebasing happened over several calls rather than in one jump.
  EXPECT_GT(steps.size(), 2u);
}

TEST_F(GestureTest, SwipeRecognizesOnlyItsDirections) {
  auto swipe = watch(std::make_shared<kit::SwipeGestureRecognizer>());
  swipe->setDirection(kit::SwipeGestureRecognizer::Direction::left);
  support::ScreenDriver driver(window);

  // The direction is left only, so a right swipe gets no call at all.
  driver.swipe(*area, support::SwipeDirection::right);
  EXPECT_TRUE(states.empty());
  driver.swipe(*area, support::SwipeDirection::left);
  EXPECT_EQ(states, std::vector<State>{State::ended});

  // Too slow: 50 points are reached only after more than half a second.
  states.clear();
  // These touches go straight to the window rather than through the driver, so layout is settled
  // here first.
  window->layoutIfNeeded();
  auto touch = window->touchDown({300, 400});
  // Each move is 20 points after 0.3 seconds: 20 at 0.3 s, 40 at 0.6 s, 60 at 0.9 s. The 50-point
  // distance is passed only after 0.6 s, which is too slow.
  for (int i = 1; i <= 3; ++i) {
    driver.wait(0.3);
    window->touchMove(touch, {300.0 - 20 * i, 400});
  }
  window->touchUp(touch);
  EXPECT_TRUE(states.empty());
}

TEST_F(GestureTest, LongPressBeginsAfterItsDurationOnTheClock) {
  auto press = watch(std::make_shared<kit::LongPressGestureRecognizer>());
  press->minimumPressDuration = 0.8;
  window->layoutIfNeeded();
  auto touch = window->touchDown({100, 400});
  // 0.79 s is still short of the 0.8 s minimum. The next 0.01 s reaches it, and began fires from
  // the clock alone, with no touch event.
  clock().advance(0.79);
  EXPECT_TRUE(states.empty());
  clock().advance(0.01);
  EXPECT_EQ(states, std::vector<State>{State::began});
  window->touchMove(touch, {140, 400});  // moving after it began is a change, not a failure
  window->touchUp(touch);
  EXPECT_EQ(states, (std::vector<State>{State::began, State::changed, State::ended}));

  // Lifting or moving away early fails it.
  states.clear();
  support::ScreenDriver driver(window);
  // A 0.5 s press lifts before the 0.8 s minimum, so nothing begins.
  driver.longPress(*area, 0.5);
  touch = window->touchDown({100, 400});
  // A 20-point move before the duration passes fails the press, so the later clock advance starts
  // nothing.
  window->touchMove(touch, {100, 420});
  clock().advance(1);
  window->touchUp(touch);
  EXPECT_TRUE(states.empty());
}

TEST_F(GestureTest, LongPressAndTapShareATouchOnlyUntilOneWins) {
  int taps = 0;
  area->addGestureRecognizer(
      std::make_shared<kit::TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
  watch(std::make_shared<kit::LongPressGestureRecognizer>());
  support::ScreenDriver driver(window);
  driver.longPress(*area, 1.0);
  EXPECT_EQ(taps, 0);  // the long press began first and failed the tap
  EXPECT_EQ(states, (std::vector<State>{State::began, State::ended}));
  driver.tap(*area);
  EXPECT_EQ(taps, 1);
}

TEST_F(GestureTest, PinchScalesWithTheFingerSpan) {
  auto pinch = watch(std::make_shared<kit::PinchGestureRecognizer>());
  double endScale = 0;
  pinch->addTarget([&](GestureRecognizer& r) {
    if (r.state() == State::ended)
      endScale = pinch->scale();
  });
  // The pinch needs two touches on the area at once, so multiple touch is switched on first.
  area->setMultipleTouchEnabled(true);
  support::ScreenDriver driver(window);
  driver.pinch(*area, 2.0);
  EXPECT_EQ(states.front(), State::began);
  EXPECT_EQ(states.back(), State::ended);
  EXPECT_NEAR(endScale, 2.0, 1e-9);
}

// A second finger landing or lifting moves the centroid without dragging anything: a pinch that
// spreads evenly keeps the pan still, and the pan goes on from where it was when one lifts.
TEST_F(GestureTest, APanFollowsOnlyFingersThatMoveNotOnesThatLandOrLift) {
  auto pan = watch(std::make_shared<kit::PanGestureRecognizer>());
  window->layoutIfNeeded();
  auto left = window->touchDown({100, 400});
  auto right = window->touchDown({200, 400});
  // Left moves −20 and right +20, so the centroid stays at x 150 and there is nothing to pan.
  window->touchesMove({{left, {80, 400}}, {right, {220, 400}}});
  EXPECT_TRUE(states.empty()) << "a pinch spread evenly is no pan";
  // Both fingers move +20, so the centroid goes from 150 to 170. That passes the slop and begins
  // with a translation of 20.
  window->touchesMove({{left, {100, 400}}, {right, {240, 400}}});
  ASSERT_EQ(states, std::vector<State>{State::began});
  EXPECT_EQ(pan->translation(nullptr), (Point{20, 0}));
  // Lifting the left finger would jump the centroid from 170 to 240, which is not counted. The
  // right finger's 10-point move then makes the total 20 + 10 = 30.
  window->touchUp(left);
  window->touchMove(right, {250, 400});
  EXPECT_EQ(pan->translation(nullptr), (Point{30, 0}));
  window->touchUp(right);
  EXPECT_EQ(states.back(), State::ended);
}

// After the 50-point move has begun the pan, disabling it reports cancelled once; the later move
// and the lift bring no further calls.
TEST_F(GestureTest, DisabledRecognizerCancelsAndSeesNoTouches) {
  auto pan = watch(std::make_shared<kit::PanGestureRecognizer>());
  window->layoutIfNeeded();
  auto touch = window->touchDown({100, 400});
  window->touchMove(touch, {100, 450});
  pan->setEnabled(false);
  window->touchMove(touch, {100, 500});
  window->touchUp(touch);
  EXPECT_EQ(states, (std::vector<State>{State::began, State::cancelled}));
}

}  // namespace
