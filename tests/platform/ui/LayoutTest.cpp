/*
 * Checks the layout rules of views. Autoresizing masks split a container's size change among a
 * child's flexible parts, unless the container turns autoresizing off. A screen's will and did
 * layout callbacks surround the constraint solve. A constant changed and laid out inside
 * View::animate sets the final frame at once and leaves one running animation that finishes when
 * the clock passes its duration. Constraints between siblings, centres and proportional widths
 * resolve whatever order the subviews were added in.
 */
#include <gtest/gtest.h>

#include "platform/ui/Animation.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::AutoresizingMask;
using kit::LayoutConstraint;
using kit::Rect;
using kit::View;

class LayoutTest : public support::TestEnvironment {};

TEST_F(LayoutTest, AutoresizingMasksShareASizeChangeAmongTheFlexibleParts) {
  using M = AutoresizingMask;
  struct Case {
    AutoresizingMask mask;
    Rect after;
  };
  // A 100 x 100 container with a child at (10, 20, 30, 40) grows to 200 x 150.
  const Case cases[] = {
      {M::none, Rect(10, 20, 30, 40)},
      {M::flexibleWidth | M::flexibleHeight, Rect(10, 20, 130, 90)},
      {M::flexibleLeftMargin, Rect(110, 20, 30, 40)},
      {M::flexibleLeftMargin | M::flexibleRightMargin, Rect(10 + 100 * 10.0 / 70, 20, 30, 40)},
      {M::flexibleTopMargin | M::flexibleBottomMargin | M::flexibleWidth,
       Rect(10, 20 + 50 * 20.0 / 60, 130, 40)},
      {M::flexibleBottomMargin, Rect(10, 20, 30, 40)},
  };
  // The container grows by 100 in width and 50 in height. With both side margins flexible, the 100
  // is shared by their sizes, 10 and 60, so x becomes 10 + 100 × 10/70. With both vertical margins
  // flexible and width flexible, the width takes all 100 and the margins 20 and 40 share the 50. A
  // flexible bottom margin alone takes all 50 and leaves the frame as it was.
  for (const Case& c : cases) {
    auto container = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto child = std::make_shared<View>(Rect(10, 20, 30, 40));
    child->setAutoresizingMask(c.mask);
    container->addSubview(child);
    container->setFrame(Rect(0, 0, 200, 150));
    const Rect f = child->frame();
    // These are compared with a tolerance because shares like 100 × 10/70 are not exact in
    // floating point.
    EXPECT_NEAR(f.minX(), c.after.minX(), 1e-9);
    EXPECT_NEAR(f.minY(), c.after.minY(), 1e-9);
    EXPECT_NEAR(f.width(), c.after.width(), 1e-9);
    EXPECT_NEAR(f.height(), c.after.height(), 1e-9);
  }

  auto fixed = std::make_shared<View>(Rect(0, 0, 100, 100));
  // With autoresizing off, the bounds change leaves the child at width 30 even though its mask is
  // flexibleWidth.
  fixed->setAutoresizesSubviews(false);
  auto child = std::make_shared<View>(Rect(10, 20, 30, 40));
  child->setAutoresizingMask(M::flexibleWidth);
  fixed->addSubview(child);
  fixed->setBounds(Rect(0, 0, 300, 100));
  EXPECT_EQ(child->frame().width(), 30);
}

class LayingOutScreen : public kit::ViewController {
 public:
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    panel = std::make_shared<View>();
    view()->addSubview(panel);
    // The panel is pinned 16 points in from each side and to the bottom. Its height rule is kept
    // in `height` so that tests can change its constant or deactivate it.
    LayoutConstraint::activate({panel->leftAnchor().constraintEqualTo(view()->leftAnchor(), 16),
                                panel->rightAnchor().constraintEqualTo(view()->rightAnchor(), -16),
                                panel->bottomAnchor().constraintEqualTo(view()->bottomAnchor()),
                                height = panel->heightAnchor().constraintEqualToConstant(200)});
  }
  void viewWillLayoutSubviews() override {
    // Logged before the solve, when the panel, made with no frame, is still 0 high. The
    // did-callback sees the solved 200.
    events.push_back("will, panel " + std::to_string(static_cast<int>(panel->frame().height())));
  }
  void viewDidLayoutSubviews() override {
    events.push_back("did, panel " + std::to_string(static_cast<int>(panel->frame().height())));
  }
  std::shared_ptr<View> panel;
  std::shared_ptr<LayoutConstraint> height;
  std::vector<std::string> events;
};

TEST_F(LayoutTest, AScreenHearsItsLayoutPassAroundTheConstraintsOnItsViews) {
  auto window = std::make_shared<kit::Window>();
  auto screen = std::make_shared<LayingOutScreen>();
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  // One layout pass gives exactly one will and one did.
  EXPECT_EQ(screen->events, (std::vector<std::string>{"will, panel 0", "did, panel 200"}));
  const Rect bounds = screen->view()->bounds();
  // The width loses 16 on each side, hence 32, and the panel's top is 200 above the view's bottom.
  EXPECT_EQ(screen->panel->frame(), Rect(16, bounds.maxY() - 200, bounds.width() - 32, 200));
}

TEST_F(LayoutTest, AConstraintsConstantChangedInAnAnimationMovesTheViewAnimated) {
  auto window = std::make_shared<kit::Window>();
  auto screen = std::make_shared<LayingOutScreen>();
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  const double bottom = screen->view()->bounds().maxY();

  // Changing the constant does not move the view; it waits for the next layout pass.
  screen->height->setConstant(60);
  EXPECT_EQ(screen->panel->frame().height(), 200) << "nothing moves before the layout pass";
  bool finished = false;
  // Laying out inside the block sets the final frame at once and starts one animation of the
  // block's duration. The completion handler receives true once the clock has passed 0.3.
  View::animate(
      0.3, [&] { screen->view()->layoutIfNeeded(); }, [&](bool done) { finished = done; });
  EXPECT_EQ(screen->panel->frame(),
            Rect(16, bottom - 60, screen->view()->bounds().width() - 32, 60));
  ASSERT_EQ(screen->panel->runningAnimations().size(), 1u);
  EXPECT_EQ(screen->panel->runningAnimations().front()->duration(), 0.3);
  clock().advance(0.3);
  EXPECT_TRUE(finished);

  // Inactive rules stop placing the view; it keeps the frame it had.
  LayoutConstraint::deactivate({screen->height});
  screen->view()->setNeedsLayout();
  window->layoutIfNeeded();
  // Without the height rule, nothing places the panel's height, so it keeps the 60 from before.
  // The three other rules remain on the panel.
  EXPECT_EQ(screen->panel->frame().height(), 60);
  EXPECT_EQ(screen->panel->constraints().size(), 3u);
}

TEST_F(LayoutTest, ConstraintsTieSiblingsCentresAndProportionalSizes) {
  auto container = std::make_shared<View>(Rect(0, 0, 300, 400));
  auto top = std::make_shared<View>();
  auto below = std::make_shared<View>();
  container->addSubview(below);  // placed from a sibling that comes later
  container->addSubview(top);
  LayoutConstraint::activate({
      top->topAnchor().constraintEqualTo(container->topAnchor(), 10),
      top->heightAnchor().constraintEqualToConstant(50),
      top->widthAnchor().constraintEqualTo(container->widthAnchor(), 0.5, 0),
      top->centerXAnchor().constraintEqualTo(container->centerXAnchor()),
      below->topAnchor().constraintEqualTo(top->bottomAnchor(), 8),
      below->leadingAnchor().constraintEqualTo(top->leadingAnchor()),
      below->trailingAnchor().constraintEqualTo(top->trailingAnchor()),
      below->bottomAnchor().constraintEqualTo(container->bottomAnchor(), -20),
  });
  container->layoutIfNeeded();
  // The width is half of 300, which is 150. Centring gives x = 150 - 75 = 75, and the top 10 plus
  // height 50 puts the bottom at 60.
  EXPECT_EQ(top->frame(), Rect(75, 10, 150, 50));
  // Below starts 8 under top at y 68 and ends 20 above the container's bottom at 380, so its
  // height is 312. It shares top's x of 75 and width of 150 through the leading and trailing
  // rules.
  EXPECT_EQ(below->frame(), Rect(75, 68, 150, 312));
}

}  // namespace
