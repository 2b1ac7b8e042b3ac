/*
 * Checks where a popover lands next to its source view for each arrow direction, and that a
 * popover near the window's corner is pulled back inside. The fixture makes the window key, sets
 * its root, lets the queue go idle, then adds an 80 x 40 source view at (100, 300), which every
 * test anchors to.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kelbrin/PopoverVC.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kelbrin::PopoverVC;
using kit::Rect;
using Arrow = PopoverVC::ArrowDirection;

class PopoverVCTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    window->makeKeyAndVisible();
    window->setRootViewController(root);
    queue().runUntilIdle();
    source = std::make_shared<kit::View>(Rect(100, 300, 80, 40));
    root->view()->addSubview(source);
  }
  std::shared_ptr<kit::Window> window;
  std::shared_ptr<kit::ViewController> root = std::make_shared<kit::ViewController>();
  std::shared_ptr<kit::View> source;
};

// The source rectangle (120, 310, 40 x 20 in the window) and a 100 x 60 popover.
TEST_F(PopoverVCTest, TheArrowDirectionPlacesThePopoverAtItsSource) {
  const struct {
    Arrow arrow;
    Rect frame;
  } cases[] = {
      {Arrow::up, Rect(90, 330, 100, 60)},    {Arrow::down, Rect(90, 250, 100, 60)},
      {Arrow::left, Rect(160, 290, 100, 60)}, {Arrow::right, Rect(20, 290, 100, 60)},
      {Arrow::none, Rect(90, 290, 100, 60)},  {Arrow::any, Rect(90, 330, 100, 60)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.arrow));
    auto popover = std::make_shared<PopoverVC>(PopoverVC::PopoverType::text);
    // The source rect's centre is (140, 320). Up puts the top at the rect's bottom, 330, with x =
    // 140 - 50 = 90. Down ends at its top: 310 - 60 = 250. Left starts at its right edge, 160, and
    // right ends at its left edge: 120 - 100 = 20, both at y = 320 - 30 = 290. None centres it.
    ASSERT_TRUE(popover->presentPopOver(root.get(), source, Rect(20, 10, 40, 20), c.arrow, 100, 60,
                                        kit::Color::white()));
    EXPECT_EQ(popover->view()->frame(), c.frame);
    // Dismissing without animation and running the queue clears the presentation, so the next case
    // can present from the same root.
    popover->dismiss(false);
    queue().runFor(1);
  }
}

TEST_F(PopoverVCTest, APopoverNearTheEdgeStaysInsideTheWindow) {
  source->setFrame(Rect(340, 780, 30, 30));
  auto popover = std::make_shared<PopoverVC>(PopoverVC::PopoverType::text);
  ASSERT_TRUE(popover->presentPopOver(root.get(), source, Rect(0, 0, 30, 30), Arrow::up, 200, 100,
                                      kit::Color::white()));
  // Up would place it at (255, 810). The expected frame ends at x 375 and y 812, so it is shifted
  // left and up into the window.
  EXPECT_EQ(popover->view()->frame(), Rect(175, 712, 200, 100));
}

}  // namespace
