/*
 * Implements the pager's two decisions: whether a scroll settles on a new visible page, and what a
 * page's header video should do.
 */
#include "src/discovery/FeedPager.hpp"

namespace tavlin {

bool FeedPager::scrolled(double x, double width) {
  // No settled page, or the page already visible, leaves visiblePage_ as it was.
  const auto page = PagedTabs::settledPage(x, width, pageCount_);
  if (!page || *page == visiblePage_)
    return false;
  visiblePage_ = *page;
  return true;
}

FeedPager::HeaderVideo FeedPager::headerVideo(int page,
                                              double headerHeight,
                                              double contentOffsetY,
                                              bool videoInitialized) const {
  if (page == visiblePage_ && headerHeight > contentOffsetY) return HeaderVideo::resume;
  return videoInitialized ? HeaderVideo::pause : HeaderVideo::none;
}

}  // namespace tavlin
