#pragma once
// What a scroll view tells its delegate (a screen, or the table and collection views built on
// it) about scrolling, dragging and deceleration. Every method has an empty default.

#include "platform/ui/Point.hpp"

namespace kit {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  // `velocity` is in points per millisecond, positive when the content offset grows;
  // `targetContentOffset` is where the content will come to rest, and may be changed.
  virtual void scrollViewWillEndDragging(ScrollView&,
                                         Point /*velocity*/,
                                         Point& /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

}  // namespace kit
