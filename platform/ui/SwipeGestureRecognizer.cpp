/*
 * Tracks one stroke from its first touch. touchesBegan records where and when the stroke started,
 * touchesMoved decides once the travel along the main axis reaches kMinimumDistance, and lifting
 * or cancelling before then fails the gesture. Each decision is final, because later moves return
 * unless the state is still possible.
 */
#include "platform/ui/SwipeGestureRecognizer.hpp"

#include <cmath>

#include "platform/foundation/MainQueue.hpp"

namespace kit {

void SwipeGestureRecognizer::touchesBegan(const Touches&) {
  if (static_cast<int>(touches().size()) > numberOfTouchesRequired) {
    setState(State::failed);
    return;
  }
  start_ = location(nullptr);
  startTime_ = MainQueue::main().now();
}

void SwipeGestureRecognizer::touchesMoved(const Touches&) {
  if (state() != State::possible)
    return;
  // The time limit is checked only when a touch moves, not while the finger rests.
  if (MainQueue::main().now() - startTime_ > kMaximumDuration) {
    setState(State::failed);
    return;
  }
  const Point d = location(nullptr) - start_;
  // A tie goes to the horizontal axis, and a positive y counts as down.
  const bool horizontal = std::abs(d.x) >= std::abs(d.y);
  const double along = horizontal ? std::abs(d.x) : std::abs(d.y);
  const double across = horizontal ? std::abs(d.y) : std::abs(d.x);
  if (along < kMinimumDistance)
    return;
  const Direction moved = horizontal ? (d.x > 0 ? Direction::right : Direction::left)
                                     : (d.y > 0 ? Direction::down : Direction::up);
  const bool allowed = (direction & static_cast<std::uint32_t>(moved)) != 0;
  const bool enoughTouches = static_cast<int>(touches().size()) == numberOfTouchesRequired;
  // For d = (60, -25) the stroke is horizontal with across 25 ≤ 30, so it ends if right is
  // allowed. For d = (60, 35) it fails.
  setState(allowed && enoughTouches && across <= along / 2 ? State::ended : State::failed);
}

void SwipeGestureRecognizer::touchesEnded(const Touches&) {
  if (state() == State::possible)
    setState(State::failed);
}

void SwipeGestureRecognizer::touchesCancelled(const Touches&) {
  if (state() == State::possible)
    setState(State::failed);
}

}  // namespace kit
