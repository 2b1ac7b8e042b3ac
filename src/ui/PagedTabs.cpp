/*
 * Computes where the tab indicator sits and which page the pages have settled on, working from the
 * pages' scroll offset, and connects tab taps and scroll steps to a screen's callbacks through
 * Follower. A tap scrolls the weakly held pages with animation. Each scroll step the screen passes
 * to scrolled moves the indicator, and it reports a page once the offset is close enough to that
 * page's start.
 */
#include "src/ui/PagedTabs.hpp"

#include <cmath>

#include "platform/ui/ScrollView.hpp"

namespace tavlin::PagedTabs {

double indicatorCentre(double x, int tabCount) {
  return tabCount > 0 ? x / tabCount : 0;
}

double indicatorCentreForTab(int index, int tabCount, double screenSide) {
  return tabCount > 0 ? screenSide / tabCount * index : 0;
}

std::optional<int> settledPage(double x, double width, int tabCount) {
  if (!(width > 0) || tabCount <= 0 || !std::isfinite(x))
    return std::nullopt;
  const double truncated = std::trunc(x / width);
  if (truncated < 0 || truncated >= tabCount)
    return std::nullopt;
  const int page = static_cast<int>(truncated);
  // The distance is measured in indicator units. Width 300, 3 tabs, x 302 gives page 1 (|100 −
  // 100.67| ≤ 5), while x 330 gives none (10 > 5).
  if (std::abs(width / tabCount * page - x / tabCount) > kSnapDistance)
    return std::nullopt;
  return page;
}

double pageOffset(int tag, double pageWidth) {
  return (tag == 1 || tag == 2) ? pageWidth * tag : 0;
}

void Follower::tabTapped(int tab, int currentTab) const {
  if (tab == currentTab && !currentTabTapScrolls) {
    if (onCurrentTabTap)
      onCurrentTabTap();
    return;
  }
  auto scrollView = pages.lock();
  if (!scrollView)
    return;
  if (willScrollToTab)
    willScrollToTab(tab);
  const double width = scrollView->frame().width();
  const double x = tabPageOffset ? tabPageOffset(tab, width) : width * tab;
  scrollView->setContentOffset(kit::Point(x, 0), true);
}

void Follower::scrolled(const kit::ScrollView& scrollView) const {
  if (&scrollView != pages.lock().get())
    return;
  scrolledTo(scrollView.contentOffset().x, scrollView.frame().width());
}

void Follower::scrolledTo(double x, double width) const {
  if (tabCount <= 0)
    return;
  if (moveIndicator)
    moveIndicator(indicatorCentre(x, tabCount));
  if (auto page = settledPage(x, width, tabCount); page && selectTab)
    selectTab(*page);
}

}  // namespace tavlin::PagedTabs
