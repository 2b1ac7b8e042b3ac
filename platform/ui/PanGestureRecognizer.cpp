#include "platform/ui/PanGestureRecognizer.hpp"

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/GestureGeometry.hpp"

namespace kit {

Point PanGestureRecognizer::translation(const View* view) const {
  return GestureGeometry::vectorInView(location(nullptr) - origin_, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
  origin_ = location(nullptr) - GestureGeometry::vectorInWindow(translation, view);
}

Point PanGestureRecognizer::velocity(const View* view) const {
  return GestureGeometry::vectorInView(velocity_, view);
}

void PanGestureRecognizer::sample() {
  const Point p = location(nullptr);
  const double now = MainQueue::main().now();
  const double dt = now - lastTime_;
  if (dt > 0)
    velocity_ = (p - lastSample_) * (1.0 / dt);
  lastSample_ = p;
  lastTime_ = now;
}

void PanGestureRecognizer::touchesBegan(const Touches&) {
  const int count = static_cast<int>(touches().size());
  if (count > maximumNumberOfTouches) {
    if (state() == State::possible)
      setState(State::failed);
    return;
  }
  if (!tracking_) {
    tracking_ = true;
    origin_ = lastSample_ = location(nullptr);
    lastTime_ = MainQueue::main().now();
    velocity_ = {};
  }
}

void PanGestureRecognizer::touchesMoved(const Touches&) {
  sample();
  if (state() == State::possible) {
    if (static_cast<int>(touches().size()) >= minimumNumberOfTouches &&
        GestureGeometry::distance(location(nullptr), origin_) >= kHysteresis) {
      setState(State::began);
    }
  } else if (state() == State::began || state() == State::changed) {
    setState(State::changed);
  }
}

void PanGestureRecognizer::touchesEnded(const Touches& ended) {
  if (ended.size() < touches().size())
    return;  // fingers remain
  if (MainQueue::main().now() - lastTime_ > kRestBeforeLift)
    velocity_ = {};
  if (state() == State::began || state() == State::changed) {
    setState(State::ended);
  } else {
    setState(State::failed);
  }
}

void PanGestureRecognizer::touchesCancelled(const Touches&) {
  setState(state() == State::possible ? State::failed : State::cancelled);
}

void PanGestureRecognizer::reset() {
  tracking_ = false;
  velocity_ = {};
}

}  // namespace kit
