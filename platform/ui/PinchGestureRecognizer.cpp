/*
 * Measures the distance between the first two touches in window coordinates: scale is baseScale_
 * times the present distance over baseSpan_, and setScale rebases both so that later values are
 * relative to that moment. Recognition compares against startSpan_, the distance when the second
 * finger landed, which setScale leaves alone. A third finger fails a gesture that is still
 * possible.
 */
#include "platform/ui/PinchGestureRecognizer.hpp"

#include <cmath>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/GestureGeometry.hpp"
#include "platform/ui/Touch.hpp"

namespace kit {

double PinchGestureRecognizer::span() const {
  const auto& t = touches();
  if (t.size() < 2)
    return 0;
  return GestureGeometry::distance(t[0]->locationInWindow(), t[1]->locationInWindow());
}

void PinchGestureRecognizer::setScale(double scale) {
  scale_ = baseScale_ = scale;
  baseSpan_ = span();
}

void PinchGestureRecognizer::touchesBegan(const Touches&) {
  if (touches().size() > 2) {
    if (state() == State::possible)
      setState(State::failed);
    return;
  }
  if (touches().size() == 2) {
    // The second finger down restarts the start and base distances and sets the scale to 1.
    startSpan_ = baseSpan_ = span();
    baseScale_ = scale_ = 1;
    lastTime_ = MainQueue::main().now();
  }
}

void PinchGestureRecognizer::touchesMoved(const Touches&) {
  // With fewer than two fingers, or two that landed on one spot, moves are ignored.
  if (touches().size() != 2 || baseSpan_ <= 0)
    return;
  const double now = MainQueue::main().now();
  // A base distance of 100, a distance now of 150 and a base scale of 1 give 1.5; velocity is the
  // change from the previous scale over the time since the last move.
  const double next = baseScale_ * span() / baseSpan_;
  if (now > lastTime_)
    velocity_ = (next - scale_) / (now - lastTime_);
  lastTime_ = now;
  scale_ = next;
  if (state() == State::possible) {
    if (std::abs(span() - startSpan_) >= kHysteresis)
      setState(State::began);
  } else if (state() == State::began || state() == State::changed) {
    setState(State::changed);
  }
}

void PinchGestureRecognizer::touchesEnded(const Touches&) {
  if (state() == State::began || state() == State::changed) {
    setState(State::ended);
  } else if (state() == State::possible) {
    setState(State::failed);
  }
}

void PinchGestureRecognizer::touchesCancelled(const Touches&) {
  setState(state() == State::possible ? State::failed : State::cancelled);
}

void PinchGestureRecognizer::reset() {
  startSpan_ = baseSpan_ = 0;
  baseScale_ = scale_ = 1;
  velocity_ = 0;
}

}  // namespace kit
