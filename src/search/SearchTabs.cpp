/*
 * Owns a search screen's tab strip and paged scroll view: the constructor adds the pages in the
 * given order, puts the scroll view and then the strip on the root and selects the first tab, and
 * layout sizes them all from the bounds it is given.
 */
#include "src/search/SearchTabs.hpp"

#include <algorithm>

#include "src/model/Globals.hpp"

namespace tavlin {

SearchTabs::SearchTabs(kit::View& root,
                       const std::vector<std::string>& titles,
                       const std::string& identifierPrefix,
                       std::vector<std::shared_ptr<kit::View>> pageViews)
    : tabBarView(std::make_shared<PagedTabBarView>(titles, identifierPrefix)),
      pageScrollView(std::make_shared<kit::ScrollView>()),
      pages(std::move(pageViews)) {
  pageScrollView->accessibilityIdentifier = identifierPrefix + ".pageScrollView";
  pageScrollView->isPagingEnabled = true;
  pageScrollView->bounces = false;
  pageScrollView->showsHorizontalScrollIndicator = false;
  for (const auto& page : pages)
    pageScrollView->addSubview(page);
  root.addSubview(pageScrollView);
  // Added after the scroll view, the strip lies above it.
  root.addSubview(tabBarView);
  tabBarView->setSelectedTabBarButton(tabBarView->button(0));
  tabBarView->tabBarIndicator()->setBackgroundColor(accentColor);
}

void SearchTabs::layout(double top, double tabBarHeight, const kit::Rect& bounds) const {
  const double width = bounds.width();
  tabBarView->setFrame({0, top, width, tabBarHeight});
  const double pagesTop = top + tabBarHeight;
  // Clamped at zero when the strip's bottom falls below the bounds.
  const double height = std::max(0.0, bounds.height() - pagesTop);
  const kit::Point offset = pageScrollView->contentOffset();
  const double oldWidth = pageScrollView->frame().width();
  pageScrollView->setFrame({0, pagesTop, width, height});
  for (std::size_t i = 0; i < pages.size(); ++i)
    pages[i]->setFrame({width * static_cast<double>(i), 0, width, height});
  pageScrollView->setContentSize({width * static_cast<double>(pages.size()), height});
  // Keeps the same page in view when the width changes: an offset of 750 at width 375 becomes 750
  // / 375 x 414 = 828 at width 414, still the third page. A zero old width, as on the first
  // layout, is skipped so nothing divides by it.
  if (oldWidth > 0 && oldWidth != width)
    pageScrollView->setContentOffset({offset.x / oldWidth * width, 0}, false);
}

}  // namespace tavlin
