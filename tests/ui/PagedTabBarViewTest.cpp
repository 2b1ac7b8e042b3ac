/*
 * Checks where a four-tab strip, 400 by 40, draws its selection indicator in each of the two
 * styles as the followed centre changes, and that the tab buttons keep their places. Each case
 * builds a fresh, laid-out strip, so no case depends on another.
 */
#include "src/ui/PagedTabBarView.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Rect.hpp"

namespace {

using tavlin::PagedTabBarView;

// Lays the view out before returning it, so the frames the test reads are already computed.
std::shared_ptr<PagedTabBarView> strip(PagedTabBarView::IndicatorStyle style) {
  auto view = std::make_shared<PagedTabBarView>(std::vector<std::string>{"A", "B", "C", "D"},
                                                "Strip", style);
  view->setFrame({0, 0, 400, 40});
  view->layoutIfNeeded();
  return view;
}

// Both drawings of the indicator, as the followed centre moves: the centred bar sits under the
// middle of the first tab plus the centre, the tab-wide bar starts at the centre.
TEST(PagedTabBarViewTest, TheIndicatorIsDrawnCentredOrAsWideAsATab) {
  struct Case {
    PagedTabBarView::IndicatorStyle style;
    double centre;
    kit::Rect indicator;
    double buttonHeight;
  };
  using Style = PagedTabBarView::IndicatorStyle;
  // Each tab is 400 / 4 = 100 wide. Centred: a 60-wide, 3-high bar at 20 + centre (tab middle 50
  // minus half of 60), with buttons 37 high. Tab-wide: a 100-wide, 2-high bar at x = centre, with
  // buttons the full 40.
  const Case cases[] = {
      {Style::centred, 0, {20, 37, 60, 3}, 37},     {Style::centred, 200, {220, 37, 60, 3}, 37},
      {Style::tabWide, 0, {0, 38, 100, 2}, 40},     {Style::tabWide, 200, {200, 38, 100, 2}, 40},
      {Style::tabWide, 130, {130, 38, 100, 2}, 40},
  };
  for (const auto& c : cases) {
    auto view = strip(c.style);
    view->setIndicatorCenterConstant(c.centre);
    const auto frame = view->tabBarIndicator()->frame();
    EXPECT_DOUBLE_EQ(frame.origin.x, c.indicator.origin.x) << c.centre;
    EXPECT_DOUBLE_EQ(frame.origin.y, c.indicator.origin.y) << c.centre;
    EXPECT_DOUBLE_EQ(frame.width(), c.indicator.width()) << c.centre;
    EXPECT_DOUBLE_EQ(frame.height(), c.indicator.height()) << c.centre;
    const auto& buttons = view->tabBarButtons();
    ASSERT_EQ(buttons.size(), 4u);
    // The fourth button starts at 3 * 100 = 300 in both styles.
    EXPECT_DOUBLE_EQ(buttons[3]->frame().origin.x, 300);
    EXPECT_DOUBLE_EQ(buttons[3]->frame().height(), c.buttonHeight);
  }
}

}  // namespace
