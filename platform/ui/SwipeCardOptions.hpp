#pragma once
// How a swipe card looks and whom it tells: the texts and colours of its two overlay stamps, the
// distance a drag must cover to decide, the delegate that may refuse or hears the decision, and
// a callback that follows every step of a drag (a stack of cards moves the cards behind with it).
// A card copies its options when it is made.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Color.hpp"
#include "platform/ui/Point.hpp"

namespace kit {

class SwipeCardDelegate;
class SwipeCardView;

// Where a card goes. The raw values are the ones callers store and compare.
enum class SwipeCardDirection { none = 0, left = 1, right = 2 };

// One step of a card's movement: the card, how far it is towards the deciding distance
// (0 at rest, 1 at the threshold, above 1 beyond it; not clamped) and its translation from rest
// in its superview's coordinates.
struct SwipeCardPanState {
  std::shared_ptr<SwipeCardView> view;
  double thresholdRatio = 0;
  Point translation;
};

struct SwipeCardOptions {
  using PanCallback = std::function<void(const SwipeCardPanState&)>;

  // The stamp that shows while the card goes right.
  std::string likeText = "LIKE";
  Color likeColor{0.33, 0.54, 0.09, 1};
  // The stamp that shows while the card goes left.
  std::string passText = "PASS";
  Color passColor{1.0, 59.0 / 255, 48.0 / 255, 1};
  // Horizontal distance, in points, past which a released drag chooses its side.
  double threshold = 100;
  std::weak_ptr<SwipeCardDelegate> delegate;
  PanCallback onPan;
};

}  // namespace kit
