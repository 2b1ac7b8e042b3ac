#pragma once
// The arithmetic of the paged tab screens (add items, lookbook detail, favourites, the search
// screens): a strip of n tab buttons over a horizontally paged scroll view of n pages, with an
// indicator under the current tab that follows the pages as they scroll. No views: the screens
// own those.

#include <optional>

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

}  // namespace tavlin::PagedTabs
