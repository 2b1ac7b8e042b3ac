/*
 * Tracks a drag in window coordinates: the first touch fixes an origin at the touches' location,
 * each move samples that location against the main queue's clock into a velocity, and translation
 * is the location's offset from the origin, converted to a view only when asked. Fingers that join
 * or lift shift both the origin and the last sample by the jump of the centroid, so the jump reads
 * as neither distance nor speed. The state goes from possible to began once the location is
 * kHysteresis from the origin with enough fingers down, to changed on each later move, and to
 * ended or failed when the last finger lifts.
 */
#include "platform/ui/PanGestureRecognizer.hpp"

#include <algorithm>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/GestureGeometry.hpp"
#include "platform/ui/Touch.hpp"

namespace kit {

Point PanGestureRecognizer::translation(const View* view) const {
  return GestureGeometry::vectorInView(location(nullptr) - origin_, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
  // Moves the origin so that the location minus the origin equals `translation` in window
  // coordinates; setTranslation({0, 0}, v) puts the origin on the current location.
  origin_ = location(nullptr) - GestureGeometry::vectorInWindow(translation, view);
}

Point PanGestureRecognizer::velocity(const View* view) const {
  return GestureGeometry::vectorInView(velocity_, view);
}

// With location(nullptr) the centroid of touches(), `rest` is the centroid without `changing`;
// e.g. one finger at (0, 0) and a second landing at (10, 0) give location (5, 0), rest (0, 0) and
// a jump of (5, 0).
void PanGestureRecognizer::follow(const Touches& changing, bool joining) {
  Point others;
  int count = 0;
  for (const auto& touch : touches()) {
    if (std::find(changing.begin(), changing.end(), touch) == changing.end()) {
      others += touch->locationInWindow();
      ++count;
    }
  }
  // Every touch is changing, so there is no remaining centroid to stay level with.
  if (count == 0)
    return;
  // A finger that joins or lifts moves the centroid without anything being dragged: the origin
  // moves with it, so the translation and the speed go on from where they were.
  const Point rest = others * (1.0 / count);
  const Point jump = joining ? location(nullptr) - rest : rest - location(nullptr);
  origin_ += jump;
  lastSample_ += jump;
}

void PanGestureRecognizer::sample() {
  const Point p = location(nullptr);
  const double now = MainQueue::main().now();
  // Two samples with the same timestamp keep the previous velocity instead of dividing by zero; 6
  // points in 0.02 s gives 300 points per second.
  const double dt = now - lastTime_;
  if (dt > 0)
    velocity_ = (p - lastSample_) * (1.0 / dt);
  lastSample_ = p;
  lastTime_ = now;
}

void PanGestureRecognizer::touchesBegan(const Touches& began) {
  const int count = static_cast<int>(touches().size());
  // Too many fingers: a gesture still possible fails, and one already recognized ignores the extra
  // finger without adjusting its origin.
  if (count > maximumNumberOfTouches) {
    if (state() == State::possible)
      setState(State::failed);
    return;
  }
  if (!tracking_) {
    // The first finger starts origin, sample and clock together, so the first move's velocity is
    // measured from touch-down.
    tracking_ = true;
    origin_ = lastSample_ = location(nullptr);
    lastTime_ = MainQueue::main().now();
    velocity_ = {};
    return;
  }
  follow(began, true);
}

void PanGestureRecognizer::touchesMoved(const Touches&) {
  sample();
  if (state() == State::possible) {
    // Distance only counts with at least minimumNumberOfTouches down: with a minimum of 2, one
    // finger may move any distance and the gesture stays possible.
    if (static_cast<int>(touches().size()) >= minimumNumberOfTouches &&
        GestureGeometry::distance(location(nullptr), origin_) >= kHysteresis) {
      setState(State::began);
    }
  } else if (state() == State::began || state() == State::changed) {
    setState(State::changed);
  }
}

void PanGestureRecognizer::touchesEnded(const Touches& ended) {
  // touches() still includes the lifting fingers here, so the gesture ends only when all that are
  // down lift together.
  if (ended.size() < touches().size()) {
    follow(ended, false);  // fingers remain
    return;
  }
  // A lift more than kRestBeforeLift after the last sample reports zero velocity, so a pointer
  // held still before release does not fling.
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
