/*
 * Tests an overlay shown over a view: it covers the view's bounds, starts its spinner, zooms its
 * panel up to full scale over one animation duration, and swallows both control taps and gesture
 * taps meant for the view beneath until it is hidden. Hiding clears the shared current overlay at
 * once, but the overlay leaves its superview only after the hide animation has run. A second show
 * takes down the first at once, so only one is found on screen, and a show on null returns null
 * yet still takes down the old one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/ProgressOverlay.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::ProgressOverlay;
using kit::Rect;
using support::By;

class ProgressOverlayTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // Runs the queue until idle so the window's work from becoming key and visible is done before
    // any test shows an overlay.
    queue().runUntilIdle();
  }
  std::shared_ptr<kit::ViewController> screen = std::make_shared<kit::ViewController>();
  std::shared_ptr<kit::Window> window;
};

TEST_F(ProgressOverlayTest, ItZoomsInOverTheWholeViewAndBlocksItsTouches) {
  int taps = 0;
  int gestures = 0;
  auto button = std::make_shared<kit::Button>(Rect(20, 300, 120, 44));
  button->setTitle("Follow", kit::ControlState::normal);
  button->addAction(kit::ControlEvent::touchUpInside, [&](kit::Control&) { ++taps; });
  screen->view()->addSubview(button);
  screen->view()->addGestureRecognizer(
      std::make_shared<kit::TapGestureRecognizer>([&](kit::GestureRecognizer&) { ++gestures; }));

  const auto overlay = ProgressOverlay::show(screen->view(), true);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->frame(), screen->view()->bounds());
  EXPECT_TRUE(overlay->spinner()->isAnimating());
  // The transform's a is the horizontal scale: below 1 means an animated show starts the panel
  // shrunk and grows it to 1.
  EXPECT_LT(overlay->panel()->transform().a, 1.0);
  queue().runFor(ProgressOverlay::kAnimationDuration);
  EXPECT_DOUBLE_EQ(overlay->panel()->transform().a, 1.0);
  EXPECT_DOUBLE_EQ(overlay->alpha(), 1.0);
  EXPECT_EQ(overlay->panel()->center(), screen->view()->bounds().center());

  support::ScreenDriver driver(window);
  driver.tap(*button);
  // A tap away from the button checks that the view's own tap recogniser is blocked as well, not
  // only the button.
  driver.tapAt({300, 700});
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(gestures, 0);

  overlay->hide(true);
  // current() is already null while the hide animation still runs; the overlay stays in its
  // superview until kAnimationDuration has passed.
  EXPECT_EQ(ProgressOverlay::current(), nullptr);
  queue().runFor(ProgressOverlay::kAnimationDuration);
  EXPECT_FALSE(overlay->superview()) << "removes itself once hidden";
  driver.tap(*button);
  EXPECT_EQ(taps, 1);
}

TEST_F(ProgressOverlayTest, OnlyOneIsShownAtATime) {
  auto other = std::make_shared<kit::View>(Rect(0, 400, 375, 300));
  screen->view()->addSubview(other);
  const auto first = ProgressOverlay::show(screen->view(), false);
  const auto second = ProgressOverlay::show(other, false);
  EXPECT_EQ(ProgressOverlay::current(), second);
  // Shown without animation, the first overlay is gone from its superview before the second has
  // run any animation.
  EXPECT_FALSE(first->superview());
  queue().runFor(1);
  support::ScreenDriver driver(window);
  EXPECT_EQ(driver.findAll(By::identifier(ProgressOverlay::kIdentifier)).size(), 1u);
  EXPECT_EQ(second->superview(), other);

  EXPECT_EQ(ProgressOverlay::show(nullptr, true), nullptr);
  EXPECT_EQ(ProgressOverlay::current(), nullptr) << "the old one still goes";
}

}  // namespace
