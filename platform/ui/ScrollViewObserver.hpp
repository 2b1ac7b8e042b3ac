#pragma once
// What a scroll view tells the components that ride on it (a refresh control, a load-more
// footer) beside its delegate. Every method has an empty default.

#include "platform/ui/Point.hpp"

namespace kit {

class ScrollView;

class ScrollViewObserver {
 public:
  virtual ~ScrollViewObserver() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewContentSizeDidChange(ScrollView&) {}
  virtual void scrollViewContentInsetDidChange(ScrollView&) {}
  // The finger lifted, before the view picks where the content comes to rest: an observer may
  // still change the content inset, and the resting place follows it.
  virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/) {}
};

}  // namespace kit
