#pragma once
// The screen that hosts a swipe deck: it answers the end card's explore-now button, hears when
// the grid's drag ends, and supplies more items when the deck runs low. The host is always a
// view controller: it presents what the deck opens and its alerts.

#include "platform/ui/Point.hpp"
#include "src/discovery/NoMoreItemViewDelegate.hpp"

namespace tavlin {

class DazzoableView;

class DazzoableViewDelegate : public NoMoreItemViewDelegate {
 public:
  // The grid's drag ends; the host may change where it comes to rest.
  virtual void dazzoableViewWillEndDragging(DazzoableView&, kit::Point, kit::Point&) {}
  // Seven or fewer items remain in front of the deck.
  virtual void dazzoableViewNeedsMoreItems(DazzoableView&) {}
};

}  // namespace tavlin
