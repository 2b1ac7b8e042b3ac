/*
 * Covers a banner that slides in at the top of a view, stays for a set time, then slides out and
 * calls onDismiss. SetUp gives every test a key window whose root is a plain screen, and the
 * banner() helper builds a banner that counts its dismissals. Only one banner is current at a
 * time: showing another removes the first at once. Time advances through queue().runFor, and the
 * slide takes Banner::kAnimationDuration each way.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Banner.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::Banner;
using kit::Color;

constexpr Color kBannerGreen{0.33, 0.54, 0.09, 1};

class BannerTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // Draining the queue here lets the window's setup tasks finish before a test starts counting
    // time.
    queue().runUntilIdle();
  }
  std::shared_ptr<Banner> banner(const char* title, int* dismissals = nullptr) {
    auto b = std::make_shared<Banner>(title, "Your look is in the folio", kBannerGreen);
    // The lambda captures the counter's pointer, so the counter has to outlive the banner's
    // dismissal.
    if (dismissals)
      b->onDismiss = [dismissals] { ++*dismissals; };
    return b;
  }
  std::shared_ptr<kit::ViewController> screen = std::make_shared<kit::ViewController>();
  std::shared_ptr<kit::Window> window;
};

TEST_F(BannerTest, ItDropsBelowTheStatusBarAndGoesAfterItsDuration) {
  int dismissals = 0;
  const auto b = banner("Saved", &dismissals);
  b->detailLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 13));
  b->setTextColor(Color::black());
  ASSERT_TRUE(b->show(screen->view(), 3.0));
  EXPECT_EQ(Banner::current(), b);
  // Before the slide-in the banner's bottom edge lies above the top of the view.
  EXPECT_LT(b->frame().maxY(), 1) << "starts above the view";
  queue().runFor(Banner::kAnimationDuration);
  EXPECT_DOUBLE_EQ(b->frame().minY(), 0);
  EXPECT_EQ(b->frame().width(), 375);
  // The banner itself starts at y = 0, yet its title sits at or below 44 points.
  EXPECT_GE(b->titleLabel()->frame().minY(), 44) << "the text clears the status bar";
  EXPECT_EQ(b->detailLabel()->textColor(), Color::black());

  // At 2.9 s after show the banner is still up; by 3.0 s plus the slide-out it is gone and has
  // been dismissed once.
  queue().runFor(2.9 - Banner::kAnimationDuration);
  EXPECT_TRUE(b->superview());
  EXPECT_EQ(dismissals, 0);
  queue().runFor(0.1 + Banner::kAnimationDuration);
  EXPECT_FALSE(b->superview());
  EXPECT_EQ(dismissals, 1);
  EXPECT_EQ(Banner::current(), nullptr);
  EXPECT_FALSE(b->show(screen->view(), 3.0)) << "a banner is shown once";
  // No task is left behind, so the banner's timers have ended with the dismissal.
  EXPECT_EQ(queue().pendingTaskCount(), 0u);
}

TEST_F(BannerTest, ANewBannerTakesThePreviousOneAwayAtOnce) {
  int firstGone = 0;
  const auto first = banner("First", &firstGone);
  const auto second = banner("Second");
  first->show(screen->view(), 3.0);
  queue().runFor(1);
  // A null view shows the banner in the key window.
  second->show(nullptr, 3.0);  // the key window's
  EXPECT_FALSE(first->superview());
  EXPECT_EQ(firstGone, 1);
  EXPECT_EQ(second->superview(), window);
  EXPECT_EQ(Banner::current(), second);
  support::ScreenDriver driver(window);
  // Exactly one view carries the banner identifier, so the first banner was really removed.
  EXPECT_EQ(driver.findAll(support::By::identifier(Banner::kIdentifier)).size(), 1u);
  queue().runFor(2.9);
  // The second banner counts its three seconds from its own show, at t = 1, so it is still there
  // 2.9 s later and gone after 0.5 s more.
  EXPECT_TRUE(second->superview()) << "the second keeps its full time";
  queue().runFor(0.5);
  EXPECT_FALSE(second->superview());
}

TEST_F(BannerTest, ItCanBeDismissedEarlyOrByATap) {
  int dismissals = 0;
  const auto early = banner("Early", &dismissals);
  early->show(screen->view(), 3.0);
  early->dismiss();
  // The second dismiss does nothing: onDismiss runs once.
  early->dismiss();
  queue().runFor(Banner::kAnimationDuration);
  EXPECT_FALSE(early->superview());
  EXPECT_EQ(dismissals, 1);

  int tapped = 0;
  // With no detail text the detail label is hidden; the last argument is the tap action.
  const auto tappable = std::make_shared<Banner>("Tap me", std::nullopt, kBannerGreen, [&] { ++tapped; });
  tappable->show(screen->view(), 3.0);
  queue().runFor(Banner::kAnimationDuration);
  EXPECT_TRUE(tappable->detailLabel()->isHidden());
  // A tap runs the action and dismisses the banner.
  support::ScreenDriver(window).tap(*tappable);
  queue().runFor(Banner::kAnimationDuration);
  EXPECT_EQ(tapped, 1);
  EXPECT_FALSE(tappable->superview());
}

TEST_F(BannerTest, WithoutAnyViewNothingIsShown) {
  // With the root screen cleared and the only window released, there is no key window left to fall
  // back on.
  window->setRootViewController(nullptr);
  window.reset();
  ASSERT_EQ(kit::Window::keyWindow(), nullptr);
  EXPECT_FALSE(banner("Nowhere")->show(nullptr, 3.0));
  EXPECT_EQ(Banner::current(), nullptr);
}

}  // namespace
