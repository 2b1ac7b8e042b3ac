#include <gtest/gtest.h>

#include "platform/ui/Button.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::Point;
using kit::Rect;

class RecordingScrollDelegate : public kit::ScrollViewDelegate {
 public:
  void scrollViewDidScroll(kit::ScrollView&) override { ++scrolls; }
  void scrollViewWillEndDragging(kit::ScrollView&, Point v, Point& target) override {
    velocity = v;
    proposed = target;
    if (override)
      target = *override;
  }
  void scrollViewDidEndDragging(kit::ScrollView&, bool decelerate) override {
    events.push_back(decelerate ? "end drag, decelerate" : "end drag");
  }
  void scrollViewDidEndDecelerating(kit::ScrollView& s) override {
    events.push_back("rest at " + std::to_string(static_cast<int>(s.contentOffset().y)) + "," +
                     std::to_string(static_cast<int>(s.contentOffset().x)));
  }
  int scrolls = 0;
  Point velocity;
  Point proposed;
  std::optional<Point> override;
  std::vector<std::string> events;
};

class ScrollViewTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    list = std::make_shared<kit::ScrollView>(Rect(0, 0, 375, 600));
    list->setContentSize({375, 3000});
    list->setDelegate(delegate);
    window->addSubview(list);
  }
  std::shared_ptr<kit::Window> window;
  std::shared_ptr<kit::ScrollView> list;
  std::shared_ptr<RecordingScrollDelegate> delegate = std::make_shared<RecordingScrollDelegate>();
};

TEST_F(ScrollViewTest, DraggingMovesTheContentWithinItsRange) {
  support::ScreenDriver driver(window);
  driver.scroll(*list, {0, 250});
  EXPECT_EQ(list->contentOffset(), (Point{0, 250}));
  EXPECT_GT(delegate->scrolls, 0);
  EXPECT_EQ(delegate->events, std::vector<std::string>{"end drag"});

  driver.scroll(*list, {0, -1000});  // cannot go above the top
  EXPECT_EQ(list->contentOffset(), (Point{0, 0}));
  driver.scroll(*list, {0, 5000});
  EXPECT_EQ(list->contentOffset(), (Point{0, 2400}));

  list->setContentInset({20, 0, 50, 0});
  driver.scroll(*list, {0, 5000});
  EXPECT_EQ(list->contentOffset(), (Point{0, 2450}));
}

// Content that shrinks brings the offset back within its new range and reports the scroll, but a
// finger holding the content keeps it until it lets go.
TEST_F(ScrollViewTest, ContentThatShrinksBringsTheOffsetBackWithinIt) {
  support::ScreenDriver driver(window);
  driver.scroll(*list, {0, 2000});
  ASSERT_EQ(list->contentOffset(), (Point{0, 2000}));
  const int scrolls = delegate->scrolls;
  list->setContentSize({375, 1700});
  EXPECT_EQ(list->contentOffset(), (Point{0, 1100}));
  EXPECT_GT(delegate->scrolls, scrolls) << "the move is reported";
  list->setContentSize({375, 2500});
  EXPECT_EQ(list->contentOffset(), (Point{0, 1100})) << "growing content moves nothing";

  // Sideways too, and only the far end: content above the top stays where the inset puts it.
  list->setContentSize({900, 2500});
  list->setContentOffset({500, 1100});
  list->setContentSize({700, 2500});
  EXPECT_EQ(list->contentOffset(), (Point{700 - 375, 1100}));
  list->setContentSize({375, 300});
  EXPECT_EQ(list->contentOffset(), (Point{0, 0}));

  // Held by a finger, the content stays; let go, it comes back within.
  list->setContentSize({375, 3000});
  driver.scroll(*list, {0, 1500});
  const Point held = list->contentOffset();
  ASSERT_EQ(held, (Point{0, 1500}));
  auto touch = window->touchDown({100, 300});
  window->touchMove(touch, {100, 280});
  window->touchMove(touch, {100, 260});
  ASSERT_TRUE(list->isDragging());
  list->setContentSize({375, 1000});
  EXPECT_EQ(list->contentOffset(), (Point{0, 1540})) << "the finger still holds it";
  queue().runFor(0.1);
  window->touchUp(touch);
  EXPECT_EQ(list->contentOffset(), (Point{0, 400}));
}

TEST_F(ScrollViewTest, AFlickDeceleratesToATargetTheDelegateMayChange) {
  support::ScreenDriver driver(window);
  driver.drag(*list, {0, -100}, {0, -1000});     // finger up at 1000 pt/s
  EXPECT_NEAR(delegate->velocity.y, 1.0, 1e-4);  // content moves down the list, per millisecond
  EXPECT_NEAR(delegate->proposed.y, 100 + kit::ScrollView::kFlickDistancePerVelocity, 0.1);
  EXPECT_TRUE(list->isDecelerating());
  driver.wait(kit::ScrollView::kDecelerationDuration);
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"end drag, decelerate", "rest at 599,0"}));

  delegate->events.clear();
  delegate->override = Point{0, 40};
  driver.drag(*list, {0, -100}, {0, -1000});
  driver.wait(kit::ScrollView::kDecelerationDuration);
  EXPECT_EQ(list->contentOffset(), (Point{0, 40}));
}

TEST_F(ScrollViewTest, PagingStopsOnPagesByVelocity) {
  auto pager = std::make_shared<kit::ScrollView>(Rect(0, 0, 375, 600));
  pager->setContentSize({375 * 3, 600});
  pager->isPagingEnabled = true;
  window->addSubview(pager);
  support::ScreenDriver driver(window);

  driver.drag(*pager, {-100, 0});  // a slow, short drag settles back
  driver.wait(1);
  EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
  driver.drag(*pager, {-100, 0}, {-500, 0});  // a flick turns the page
  driver.wait(1);
  EXPECT_EQ(pager->contentOffset(), (Point{375, 0}));
  driver.drag(*pager, {-250, 0});  // past half a page settles on the next
  driver.wait(1);
  EXPECT_EQ(pager->contentOffset(), (Point{750, 0}));
  driver.drag(*pager, {-100, 0}, {-2000, 0});  // no page after the last
  driver.wait(1);
  EXPECT_EQ(pager->contentOffset(), (Point{750, 0}));
}

TEST_F(ScrollViewTest, VerticalListInsideAHorizontalPagerLeavesSidewaysDragsToThePager) {
  auto pager = std::make_shared<kit::ScrollView>(Rect(0, 0, 375, 600));
  pager->setContentSize({750, 600});
  pager->isPagingEnabled = true;
  window->addSubview(pager);
  pager->addSubview(list);
  support::ScreenDriver driver(window);

  driver.drag(*list, {-200, 10});
  driver.wait(1);
  EXPECT_EQ(pager->contentOffset(), (Point{375, 0}));
  EXPECT_EQ(list->contentOffset(), (Point{0, 0}));

  driver.scroll(*pager, {-375, 0});
  driver.drag(*list, {10, -200});
  EXPECT_EQ(list->contentOffset(), (Point{0, 200}));
  EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, DraggingFromAButtonScrollsAndCancelsTheButton) {
  auto button = std::make_shared<kit::Button>(Rect(100, 100, 100, 50));
  int taps = 0, cancels = 0;
  button->addAction(kit::ControlEvent::touchUpInside, [&](kit::Control&) { ++taps; });
  button->addAction(kit::ControlEvent::touchCancel, [&](kit::Control&) { ++cancels; });
  list->addSubview(button);
  support::ScreenDriver driver(window);

  driver.drag(*button, {0, -100});
  EXPECT_EQ(list->contentOffset(), (Point{0, 100}));
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(cancels, 1);

  driver.tap(*button);  // the button has moved up with the content
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(support::ScreenDriver::frameInWindow(*button).origin, (Point{100, 0}));
}

TEST_F(ScrollViewTest, ProgrammaticScrollingReportsAndScrollsRectsIntoView) {
  bool ended = false;
  struct EndDelegate : kit::ScrollViewDelegate {
    explicit EndDelegate(bool& e) : ended(e) {}
    void scrollViewDidEndScrollingAnimation(kit::ScrollView&) override { ended = true; }
    bool& ended;
  };
  auto endDelegate = std::make_shared<EndDelegate>(ended);
  list->setDelegate(endDelegate);
  list->setContentOffset({0, 300}, true);
  EXPECT_EQ(list->contentOffset(), (Point{0, 300}));
  clock().advance(kit::ScrollView::kScrollAnimationDuration);
  EXPECT_TRUE(ended);

  list->scrollRectToVisible(Rect(0, 1000, 375, 100), false);
  EXPECT_EQ(list->contentOffset(), (Point{0, 500}));
  list->scrollRectToVisible(Rect(0, 100, 375, 100), false);
  EXPECT_EQ(list->contentOffset(), (Point{0, 100}));
  list->scrollRectToVisible(Rect(0, 200, 375, 100), false);  // already visible
  EXPECT_EQ(list->contentOffset(), (Point{0, 100}));
}

TEST_F(ScrollViewTest, AFingerThatRestsBeforeLiftingThrowsNothing) {
  // A mouse held still reports no motion: the last move is long gone when the button comes up.
  auto touch = window->touchDown({180, 400});
  for (int i = 1; i <= 5; ++i) {
    clock().advance(0.02);
    window->touchMove(touch, {180, 400 - 40.0 * i});
  }
  clock().advance(0.3);
  window->touchUp(touch);
  EXPECT_EQ(delegate->velocity, (Point{0, 0}));
  EXPECT_EQ(list->contentOffset(), (Point{0, 200}));
  EXPECT_EQ(delegate->events, std::vector<std::string>{"end drag"});
}

TEST_F(ScrollViewTest, TheWheelScrollsWhatIsUnderThePointerAlongTheTurnsLargerAxis) {
  auto pager = std::make_shared<kit::ScrollView>(Rect(0, 0, 375, 600));
  pager->setContentSize({750, 600});
  pager->isPagingEnabled = true;
  window->addSubview(pager);
  pager->addSubview(list);
  support::ScreenDriver driver(window);

  driver.wheel(*list, {0, 3});
  EXPECT_EQ(list->contentOffset(), (Point{0, 120}));
  EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
  driver.wheel(*list, {1, 0});  // sideways: the pager turns one page and the list keeps still
  EXPECT_EQ(pager->contentOffset(), (Point{375, 0}));
  EXPECT_EQ(list->contentOffset(), (Point{0, 120}));
  driver.wheel(*pager, {-1, 0});
  EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
  driver.wheel(*list, {1, -2});  // mostly upwards: the pager's page stays
  EXPECT_EQ(list->contentOffset(), (Point{0, 40}));
  EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, TheWheelsScrollEndsAtTheWheelsSpeedWhereTheWheelLeftIt) {
  struct Case {
    Point notches;
    double interval;
    double velocity;  // points per millisecond
  };
  const Case cases[] = {
      {{0, 1}, 0.02, 1.0},           // one notch alone: 40 points in 40 ms
      {{0, 2}, 0.02, 80 / 60.0},     // two quick notches
      {{0, 3}, 0.02, 120 / 80.0},    // three
      {{0, 3}, 0.1, 80 / 200.0},     // a slow wheel: its last notches, 100 ms apart
      {{0, -3}, 0.02, -120 / 80.0},  // upwards
      {{0, 0.5}, 0.02, 20 / 40.0},   // half a notch of a fine wheel
  };
  support::ScreenDriver driver(window);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.notches.y << " notches " << c.interval << " s apart");
    list->setContentOffset({0, 500});
    delegate->events.clear();
    driver.wheel(*list, c.notches, c.interval);
    EXPECT_NEAR(delegate->velocity.y, c.velocity, 1e-6);
    // No fling carries it on: it rests where the notches put it.
    EXPECT_DOUBLE_EQ(list->contentOffset().y, 500 + c.notches.y * kit::Window::kWheelStep);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"end drag"});
  }
}

TEST_F(ScrollViewTest, TheWheelPullsALittlePastAnEdgeItBouncesAtAndSpringsBackWhenItRests) {
  const Point over = support::ScreenDriver::frameInWindow(*list).center();
  for (int i = 0; i < 3; ++i) {
    window->scrollWheel(over, {0, -kit::Window::kWheelStep});
    clock().advance(0.02);
  }
  EXPECT_TRUE(list->isDragging());
  EXPECT_EQ(list->contentOffset(), (Point{0, -kit::ScrollView::kWheelPullLimit}));
  // Back towards the edge at the same half pace.
  window->scrollWheel(over, {0, kit::Window::kWheelStep / 2});
  EXPECT_EQ(list->contentOffset(), (Point{0, -20}));
  clock().advance(kit::ScrollView::kWheelEndDelay);
  EXPECT_FALSE(list->isDragging());
  EXPECT_EQ(delegate->proposed, (Point{0, 0}));
  EXPECT_EQ(list->contentOffset(), (Point{0, 0}));

  // Without bouncing the top is where it stops: nothing moves and no scroll begins.
  list->bounces = false;
  clock().advance(kit::ScrollView::kDecelerationDuration);  // the spring back has ended
  delegate->events.clear();
  support::ScreenDriver(window).wheel(*list, {0, -2});
  EXPECT_EQ(list->contentOffset(), (Point{0, 0}));
  EXPECT_TRUE(delegate->events.empty());
}

// An outer scroll that stops at its end (the posts above a list) and the list inside it, which
// scrolls only once the outer one is at its end.
TEST_F(ScrollViewTest, OneRunOfTheWheelCarriesOnFromAViewAtItsEndIntoTheNext) {
  struct Gate : kit::ScrollViewDelegate {
    void scrollViewDidScroll(kit::ScrollView& outer) override {
      if (auto inner = list.lock())
        inner->setScrollEnabled(outer.contentOffset().y >= outer.maximumContentOffset().y);
    }
    std::weak_ptr<kit::ScrollView> list;
  };
  auto outer = std::make_shared<kit::ScrollView>(Rect(0, 0, 375, 600));
  outer->bounces = false;
  outer->setContentSize({375, 700});
  auto gate = std::make_shared<Gate>();
  gate->list = list;
  outer->setDelegate(gate);
  window->addSubview(outer);
  list->setFrame(Rect(0, 100, 375, 600));
  list->setScrollEnabled(false);
  outer->addSubview(list);
  support::ScreenDriver driver(window);

  // Five notches without a pause: two and a half take the outer scroll to its end, the rest
  // move the list on.
  driver.wheelAt({180, 300}, {0, 5});
  EXPECT_EQ(outer->contentOffset(), (Point{0, 100}));
  EXPECT_EQ(list->contentOffset(), (Point{0, 80}));
  EXPECT_EQ(delegate->events, std::vector<std::string>{"end drag"});

  // Back up in one run: the list comes to its top and, as it bounces there, keeps the rest of
  // the run; the outer scroll waits for the next one.
  driver.wheelAt({180, 300}, {0, -4});
  EXPECT_EQ(list->contentOffset(), (Point{0, 0}));
  EXPECT_EQ(outer->contentOffset(), (Point{0, 100}));
  driver.wheelAt({180, 300}, {0, -1});
  EXPECT_EQ(outer->contentOffset(), (Point{0, 60}));
}

TEST_F(ScrollViewTest, TheWheelPassesABoxOverAListButNotAnotherScreen) {
  auto box = std::make_shared<kit::View>(Rect(0, 450, 375, 150));
  window->addSubview(box);
  support::ScreenDriver driver(window);
  driver.wheel(*box, {0, 2});
  EXPECT_EQ(list->contentOffset(), (Point{0, 80}));

  auto cover = std::make_shared<kit::ViewController>();
  cover->view()->setFrame(window->bounds());
  window->addSubview(cover->view());
  driver.wheelAt(support::ScreenDriver::frameInWindow(*box).center(), {0, 2});
  EXPECT_EQ(list->contentOffset(), (Point{0, 80}));
}

}  // namespace
