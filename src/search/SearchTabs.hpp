#pragma once
// The tab strip and the side-by-side pages under the search bar of the tabbed and the home search:
// a PagedTabBarView with its first tab marked, and a paged scroll view (no bounce, no scroll
// indicator) holding the pages in tab order. It builds the views, adds them to the screen's root
// and lays them out; the screen connects the buttons and follows the pages.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.hpp"
#include "platform/ui/View.hpp"
#include "src/ui/PagedTabBarView.hpp"

namespace tavlin {

struct SearchTabs {
  // `identifierPrefix` names the buttons "<prefix>.tab0" ... and the pages
  // "<prefix>.pageScrollView".
  SearchTabs(kit::View& root,
             const std::vector<std::string>& titles,
             const std::string& identifierPrefix,
             std::vector<std::shared_ptr<kit::View>> pages);

  // The strip at `top`, `tabBarHeight` tall (0 while it is hidden), and the pages below it down to
  // the bottom of `bounds`, each as wide as the screen. The page in view stays in view when the
  // width changes.
  void layout(double top, double tabBarHeight, const kit::Rect& bounds) const;

  std::shared_ptr<PagedTabBarView> tabBarView;
  std::shared_ptr<kit::ScrollView> pageScrollView;
  std::vector<std::shared_ptr<kit::View>> pages;
};

}  // namespace tavlin
