#pragma once
// The paged tab screens (add items, lookbook detail, favourites, the search screens, brand
// discovery, a designer's page, a user's profile, an item's screen): a strip of n tab buttons over
// a horizontally paged scroll view of n pages, with an indicator under the current tab that follows
// the pages as they scroll. The arithmetic is plain functions; `Follower` is the two handlers
// built on it, with what the screens do differently given as parameters. The screens own the
// views.

#include <functional>
#include <memory>
#include <optional>

namespace kit {
class ScrollView;
}  // namespace kit

namespace tavlin::PagedTabs {

// A page counts as reached while the indicator is this close to the page's tab.
inline constexpr double kSnapDistance = 5;

// Where the indicator's centre sits for the content offset `x` of the pages: x / n; 0 without tabs.
double indicatorCentre(double x, int tabCount);
// The indicator's centre for a selected tab: screenSide / n x index; 0 without tabs.
double indicatorCentreForTab(int index, int tabCount, double screenSide);
// The page whose tab becomes current at offset `x`: x / width truncated, when the indicator is
// within kSnapDistance of that page's tab. None without width or tabs, or past the last tab.
std::optional<int> settledPage(double x, double width, int tabCount);
// The horizontal offset a tab's page starts at: pageWidth x 1 for tag 1, x 2 for tag 2, else 0.
double pageOffset(int tag, double pageWidth);

// The tab buttons' action and the pages' scroll handler of one screen: a tap on another tab
// scrolls the pages, animated, to its page; every scroll step moves the indicator with the pages,
// and the tab whose page they settle on is selected. The screen keeps its current tab and its own
// `setTabBarIndex`; the follower only tells it which tab the pages have reached.
struct Follower {
  // The paged scroll view; a scroll of any other view is not followed.
  std::weak_ptr<kit::ScrollView> pages;
  int tabCount = 0;
  // Where a tab's page starts, given the pages' frame width. Unset: width x tab.
  std::function<double(int tab, double pagesWidth)> tabPageOffset;
  // A tap on the current tab runs this and scrolls nothing. Unset, that tap does nothing, unless
  // `currentTabTapScrolls`, when it scrolls to the tab's page like a tap on any other.
  std::function<void()> onCurrentTabTap;
  bool currentTabTapScrolls = false;
  // Runs before a tap scrolls the pages.
  std::function<void(int tab)> willScrollToTab;
  // The indicator's centre (x / n) at every scroll step.
  std::function<void(double centre)> moveIndicator;
  // The tab whose page the pages settled on; it may be the current one.
  std::function<void(int tab)> selectTab;

  void tabTapped(int tab, int currentTab) const;
  void scrolled(const kit::ScrollView& scrollView) const;
  // The rule of `scrolled` for an offset and a frame width.
  void scrolledTo(double x, double width) const;
};

}  // namespace tavlin::PagedTabs
