/*
 * Tests how a tap on the window reaches views, controls and gesture recognizers. Each test starts
 * from a fixture window holding one button at (50,50,100,100), whose touchUpInside action counts
 * taps in buttonTaps. Tests then stack overlays, labels or containers over or around that button
 * and drive touches through ScreenDriver. The counters on the button and on the recognizers show
 * which receiver took the tap. Covered here are hit testing, controls competing with recognizers,
 * tracking of a moving finger, recognizer locations, tap failure requirements, delegate vetoes and
 * driver lookup errors.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::Rect;
using kit::View;

class TouchDispatchTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    window->makeKeyAndVisible();
    button = std::make_shared<kit::Button>(Rect(50, 50, 100, 100));
    button->setTitle("Go", kit::ControlState::normal);
    button->addAction(kit::ControlEvent::touchUpInside, [this](kit::Control&) { ++buttonTaps; });
    window->addSubview(button);
  }

  // The action counts only the recognized state, so calls in any other state leave the counter
  // alone. The counter is captured by reference, so it must outlive every tap delivered to the
  // recognizer; each test's local int does.
  std::shared_ptr<kit::TapGestureRecognizer> countingTap(int& counter) {
    return std::make_shared<kit::TapGestureRecognizer>([&counter](kit::GestureRecognizer& r) {
      if (r.state() == kit::GestureRecognizer::recognized)
        ++counter;
    });
  }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<kit::Button> button;
  int buttonTaps = 0;
};

TEST_F(TouchDispatchTest, TapReachesTheFrontMostViewThatTakesTouches) {
  struct Case {
    const char* name;
    std::function<void(kit::Window&, std::shared_ptr<View> overlay)> setUp;
    bool overlayGetsIt;
  };
  // The container takes the overlay's frame, so the overlay still covers the button. Only the
  // container is hidden, which shows that hiding an ancestor removes the whole subtree from hit
  // testing.
  const auto inHiddenContainer = [](kit::Window& w, std::shared_ptr<View> overlay) {
    auto container = std::make_shared<View>(overlay->frame());
    container->addSubview(overlay);
    container->setHidden(true);
    w.addSubview(container);
  };
  // The alpha pair marks the threshold: 0.009 lets the tap through to the button, while 0.01 still
  // takes touches.
  const Case cases[] = {
      {"plain overlay", [](kit::Window&, auto) {}, true},
      {"hidden overlay", [](kit::Window&, auto o) { o->setHidden(true); }, false},
      {"nearly transparent overlay", [](kit::Window&, auto o) { o->setAlpha(0.009); }, false},
      {"overlay at the alpha limit", [](kit::Window&, auto o) { o->setAlpha(0.01); }, true},
      {"non-interactive overlay", [](kit::Window&, auto o) { o->setUserInteractionEnabled(false); },
       false},
      {"overlay in a hidden container", inHiddenContainer, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buttonTaps = 0;
    int overlayTaps = 0;
    // The overlay spans (0,0,375,300) and is added after the button, so it sits in front of the
    // button's whole frame.
    auto overlay = std::make_shared<View>(Rect(0, 0, 375, 300));
    overlay->addGestureRecognizer(countingTap(overlayTaps));
    window->addSubview(overlay);
    c.setUp(*window, overlay);

    support::ScreenDriver driver(window);
    driver.tap(*button);
    EXPECT_EQ(overlayTaps, c.overlayGetsIt ? 1 : 0);
    EXPECT_EQ(buttonTaps, c.overlayGetsIt ? 0 : 1);
    // Back to the window with the button alone.
    const auto subviews = window->subviews();
    for (const auto& v : subviews) {
      if (v != button)
        v->removeFromSuperview();
    }
  }
}

// The label has the button's frame and lies in front of it. It is not made interactive (compare
// the recognizer test, which turns interaction on), so the tap falls through to the button.
TEST_F(TouchDispatchTest, ALabelOverAButtonLetsTheTapThrough) {
  auto label = std::make_shared<kit::Label>(Rect(50, 50, 100, 100));
  label->setText("caption");
  window->addSubview(label);
  support::ScreenDriver driver(window);
  driver.tap(support::By::text("caption"));
  EXPECT_EQ(buttonTaps, 1);
}

TEST_F(TouchDispatchTest, AButtonWinsOverTheTapRecognizerOfItsAncestor) {
  int viewTaps = 0;
  auto container = std::make_shared<View>(Rect(0, 0, 375, 812));
  container->addGestureRecognizer(countingTap(viewTaps));
  window->addSubview(container);
  // Adding the button to the container moves it out of the window, so the container's recognizer
  // is now its ancestor.
  container->addSubview(button);  // the button moves into the tappable container
  support::ScreenDriver driver(window);

  driver.tap(support::By::text("Go"));
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_EQ(viewTaps, 0);

  // The point (300,600) lies inside the container but outside the button's frame.
  driver.tapAt({300, 600});
  EXPECT_EQ(viewTaps, 1);

  // A disabled button takes no action and lets the container's recognizer have the tap.
  button->setEnabled(false);
  driver.tap(*button);
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_EQ(viewTaps, 2);
}

TEST_F(TouchDispatchTest, ButtonTracksTheFingerForTouchUpInside) {
  std::vector<std::string> events;
  button->addAction(kit::ControlEvent::touchDown, [&](kit::Control& c) {
    events.push_back(c.isHighlighted() ? "down highlighted" : "down");
  });
  button->addAction(kit::ControlEvent::touchUpOutside,
                    [&](kit::Control&) { events.push_back("up outside"); });
  support::ScreenDriver driver(window);
  // The drag starts at the button's centre (100,100) and ends at (300,100), outside 50..150. The
  // lift therefore fires touchUpOutside, not touchUpInside, and the highlight is cleared.
  driver.drag(*button, {200, 0});
  EXPECT_EQ(events, (std::vector<std::string>{"down highlighted", "up outside"}));
  EXPECT_EQ(buttonTaps, 0);
  EXPECT_FALSE(button->isHighlighted());
}

TEST_F(TouchDispatchTest, RecognizerReportsWhereTheTapWasInAnyView) {
  auto label = std::make_shared<kit::Label>(Rect(200, 400, 100, 40));
  label->setUserInteractionEnabled(true);
  kit::Point inLabel, inWindow;
  auto tap = std::make_shared<kit::TapGestureRecognizer>([&](kit::GestureRecognizer& r) {
    inLabel = r.location(r.view().get());
    inWindow = r.location(nullptr);
  });
  label->addGestureRecognizer(tap);
  window->addSubview(label);
  support::ScreenDriver driver(window);
  // The label's origin is (200,400), so (210,430) is (10,30) in the label's coordinates. Passing
  // nullptr gives window coordinates.
  driver.tapAt({210, 430});
  EXPECT_EQ(inLabel, (kit::Point{10, 30}));
  EXPECT_EQ(inWindow, (kit::Point{210, 430}));
  EXPECT_EQ(tap->state(), kit::GestureRecognizer::State::possible);  // reset for the next tap
}

TEST_F(TouchDispatchTest, SingleTapWaitsForADoubleTapToFail) {
  auto area = std::make_shared<View>(Rect(0, 300, 375, 300));
  window->addSubview(area);
  int singles = 0, doubles = 0;
  auto single = countingTap(singles);
  auto twice = countingTap(doubles);
  twice->numberOfTapsRequired = 2;
  // The single-tap recognizer cannot recognize until the double-tap one fails. That happens only
  // after kMultiTapInterval passes with no second tap.
  single->requireToFail(twice);
  area->addGestureRecognizer(single);
  area->addGestureRecognizer(twice);
  support::ScreenDriver driver(window);

  driver.doubleTap(*area);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(singles, 0);

  driver.tap(*area);
  EXPECT_EQ(singles, 0);  // still waiting to see whether a second tap comes
  driver.wait(kit::Window::kMultiTapInterval);
  EXPECT_EQ(singles, 1);
  EXPECT_EQ(doubles, 1);
}

class GestureRecordingDelegate : public kit::GestureRecognizerDelegate {
 public:
  bool gestureRecognizerShouldBegin(kit::GestureRecognizer&) override { return allowBegin; }
  bool gestureRecognizerShouldReceiveTouch(kit::GestureRecognizer&, const kit::Touch&) override {
    return allowTouch;
  }
  bool gestureRecognizerShouldRecognizeSimultaneously(kit::GestureRecognizer&,
                                                      kit::GestureRecognizer&) override {
    return simultaneous;
  }
  bool allowBegin = true;
  bool allowTouch = true;
  bool simultaneous = false;
};

// Both recognizers sit on nested views, and only the inner one has the delegate, so each veto
// hands the tap to the outer one.
TEST_F(TouchDispatchTest, DelegateDecidesOnTouchesBeginningAndSharing) {
  auto outer = std::make_shared<View>(Rect(0, 300, 375, 300));
  auto inner = std::make_shared<View>(Rect(0, 0, 375, 300));
  outer->addSubview(inner);
  window->addSubview(outer);
  int innerTaps = 0, outerTaps = 0;
  auto innerTap = countingTap(innerTaps);
  auto delegate = std::make_shared<GestureRecordingDelegate>();
  innerTap->setDelegate(delegate);
  inner->addGestureRecognizer(innerTap);
  outer->addGestureRecognizer(countingTap(outerTaps));
  support::ScreenDriver driver(window);

  driver.tap(*inner);  // the deeper recognizer wins alone
  EXPECT_EQ(innerTaps, 1);
  EXPECT_EQ(outerTaps, 0);

  delegate->simultaneous = true;
  driver.tap(*inner);
  EXPECT_EQ(innerTaps, 2);
  EXPECT_EQ(outerTaps, 1);

  delegate->simultaneous = false;
  // Refusing to begin makes the inner recognizer fail, so the outer one recognizes in its place.
  delegate->allowBegin = false;
  driver.tap(*inner);
  EXPECT_EQ(innerTaps, 2);
  EXPECT_EQ(outerTaps, 2);

  delegate->allowBegin = true;
  // Refusing the touch means the inner recognizer never sees the tap, and the outer one takes it.
  delegate->allowTouch = false;
  driver.tap(*inner);
  EXPECT_EQ(innerTaps, 2);
  EXPECT_EQ(outerTaps, 3);
}

TEST_F(TouchDispatchTest, DriverFailsClearlyOnNoneOrSeveralMatches) {
  auto second = std::make_shared<kit::Button>(Rect(200, 50, 100, 100));
  second->setTitle("Go", kit::ControlState::normal);
  window->addSubview(second);
  support::ScreenDriver driver(window);
  try {
    driver.find(support::By::text("Go"));
    FAIL() << "two matches were accepted";
  } catch (const support::DriverError& e) {
    // The error names the match count and lists each match with its frame and title, so an
    // ambiguous lookup can be traced to its views.
    EXPECT_NE(std::string(e.what()).find("2 views with text \"Go\""), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("Button (200,50,100,100) \"Go\""), std::string::npos);
  }
  EXPECT_THROW(driver.find(support::By::identifier("missing")), support::DriverError);

  // Hidden views drop out of find, leaving one match; includingHidden counts both buttons again.
  second->setHidden(true);
  EXPECT_EQ(driver.find(support::By::text("Go")), button);
  EXPECT_EQ(driver.findAll(support::By::text("Go").includingHidden()).size(), 2u);
}

}  // namespace
