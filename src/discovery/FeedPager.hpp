#pragma once
// The home screen's horizontal paging between its women's and men's pages: where the sliding
// indicator under the page titles sits, which page counts as visible, and what the header video of
// each page does. Plain arithmetic, kept apart from the screen so it can be checked on its own.

#include "src/ui/PagedTabs.hpp"

namespace tavlin {

class FeedPager {
 public:
  // How far a page's visible title may be from the pager's position before the visible page
  // changes: the index settles only when the pager rests within this many indicator points of a
  // page, as on every paged tab screen.
  static constexpr double kSettleTolerance = PagedTabs::kSnapDistance;

  explicit FeedPager(int pageCount = 2) : pageCount_(pageCount > 0 ? pageCount : 1) {}

  int pageCount() const { return pageCount_; }
  // The page that counts as visible. Starts at the first page, the one on screen at load.
  int visiblePage() const { return visiblePage_; }

  // The indicator follows the finger: its offset for a horizontal content offset `x`.
  double indicatorOffset(double x) const { return x / pageCount_; }
  // The indicator's resting offset under `page`, for a title bar `barWidth` wide.
  double indicatorOffset(int page, double barWidth) const {
    return barWidth / pageCount_ * page;
  }
  // The content offset that shows the page of a title button's tag: the second page for tag 1,
  // else the first.
  static double contentOffsetForTab(int tag, double pagerWidth) {
    return tag == 1 ? pagerWidth : 0;
  }

  // The pager scrolled to `x` in a frame `width` wide. Returns true when the visible page changed.
  // A pager without width (not laid out yet) changes nothing.
  bool scrolled(double x, double width);

  enum class HeaderVideo { none, resume, pause };
  // What a page's header video does after the visible page changed, the screen appeared, or the
  // header came into or out of view: the visible page resumes while some of its header is on
  // screen; any other page, or a header scrolled out of view, pauses a video that was started.
  HeaderVideo headerVideo(int page,
                          double headerHeight,
                          double contentOffsetY,
                          bool videoInitialized) const;

 private:
  int pageCount_;
  int visiblePage_ = 0;
};

}  // namespace tavlin
