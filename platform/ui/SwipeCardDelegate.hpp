#pragma once
// What a swipe card asks and tells the one who decides about it: whether a swipe that reached
// the threshold may go through (the card springs back when not), that it went through once the
// card has left, and that a drag was let go before the threshold. Every method has a default.

#include "platform/ui/SwipeCardOptions.hpp"

namespace kit {

class SwipeCardDelegate {
 public:
  virtual ~SwipeCardDelegate() = default;
  virtual bool shouldBeChosen(SwipeCardView&, SwipeCardDirection) { return true; }
  // The card has flown off and left its superview.
  virtual void wasChosen(SwipeCardView&, SwipeCardDirection) {}
  // A drag ended (or was cancelled) short of the threshold; the card springs back.
  virtual void didCancelSwipe(SwipeCardView&) {}
};

}  // namespace kit
