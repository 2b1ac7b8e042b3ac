#include "src/discovery/FeedPager.hpp"

#include <cmath>

namespace tavlin {

bool FeedPager::scrolled(double x, double width) {
  if (!(width > 0) || !std::isfinite(x)) return false;
  const double page = std::trunc(x / width);
  if (std::abs(width / pageCount_ * page - x / pageCount_) > kSettleTolerance) return false;
  if (page < 0 || page >= pageCount_) return false;
  const int next = static_cast<int>(page);
  if (next == visiblePage_) return false;
  visiblePage_ = next;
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
