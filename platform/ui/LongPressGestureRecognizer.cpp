/*
 * Drives the long-press state machine from touch events. Once exactly the required number of
 * fingers are down, a main-queue timer starts, and when it fires it moves the recognizer to began
 * if it is still possible and touched. Moving past the allowable distance before then fails it.
 * Lifting ends it if it began and fails it otherwise.
 */
#include "platform/ui/LongPressGestureRecognizer.hpp"

#include "platform/ui/GestureGeometry.hpp"

namespace kit {

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
  timer_.cancel();
}

void LongPressGestureRecognizer::touchesBegan(const Touches&) {
  const int count = static_cast<int>(touches().size());
  if (count > numberOfTouchesRequired) {
    if (state() == State::possible)
      setState(State::failed);
    return;
  }
  if (count < numberOfTouchesRequired || state() != State::possible)
    return;
  start_ = location(nullptr);
  // The timer holds the recognizer weakly, so a timer that fires after the recognizer is gone does
  // nothing. Cancelling first leaves at most one timer pending.
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  timer_.cancel();
  timer_ = MainQueue::main().asyncAfter(minimumPressDuration, [weak] {
    auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
    if (self && self->state() == State::possible && !self->touches().empty()) {
      self->setState(State::began);
    }
  });
}

void LongPressGestureRecognizer::touchesMoved(const Touches&) {
  if (state() == State::possible) {
    if (GestureGeometry::distance(location(nullptr), start_) > allowableMovement) {
      timer_.cancel();
      setState(State::failed);
    }
  } else if (state() == State::began || state() == State::changed) {
    setState(State::changed);
  }
}

void LongPressGestureRecognizer::touchesEnded(const Touches&) {
  timer_.cancel();
  if (state() == State::began || state() == State::changed) {
    setState(State::ended);
  } else {
    setState(State::failed);
  }
}

void LongPressGestureRecognizer::touchesCancelled(const Touches&) {
  timer_.cancel();
  setState(state() == State::possible ? State::failed : State::cancelled);
}

void LongPressGestureRecognizer::reset() {
  timer_.cancel();
}

}  // namespace kit
