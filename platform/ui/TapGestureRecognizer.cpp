/*
 * Counts taps as touches arrive. touchesBegan checks the finger count and that each later tap
 * lands near the first. touchesEnded completes a tap once every tracked finger has lifted, then
 * either recognizes or arms a timer that fails it if no next tap arrives in time. reset clears the
 * counts and the timer.
 */
#include "platform/ui/TapGestureRecognizer.hpp"

#include "platform/ui/GestureGeometry.hpp"
#include "platform/ui/Touch.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

TapGestureRecognizer::~TapGestureRecognizer() {
  timeout_.cancel();
}

bool TapGestureRecognizer::recognizeWithoutTouches() {
  if (!isEnabled() || state() != State::possible || !touches().empty())
    return false;
  setState(State::ended);
  // The state is read back rather than assumed ended after setState.
  const bool recognized = state() == State::ended;
  resetIfDone();
  return recognized;
}

void TapGestureRecognizer::touchesBegan(const Touches& touches) {
  timeout_.cancel();
  // More fingers down than required fails at once.
  if (static_cast<int>(this->touches().size()) > numberOfTouchesRequired) {
    setState(State::failed);
    return;
  }
  const Point start = location(nullptr);
  if (taps_ == 0) {
    firstTapStart_ = start;
  } else if (GestureGeometry::distance(start, firstTapStart_) > Window::kMultiTapDistance) {
    setState(State::failed);
    return;
  }
  (void)touches;
  tapStart_ = start;
}

void TapGestureRecognizer::touchesMoved(const Touches& touches) {
  for (const auto& touch : touches) {
    if (GestureGeometry::distance(touch->locationInWindow(), tapStart_) > kAllowableMovement) {
      setState(State::failed);
      return;
    }
  }
}

void TapGestureRecognizer::touchesEnded(const Touches& touches) {
  lifted_ += static_cast<int>(touches.size());
  // A tap completes only once lifts reach the number of tracked touches.
  if (lifted_ < static_cast<int>(this->touches().size()))
    return;
  if (lifted_ < numberOfTouchesRequired) {
    setState(State::failed);
    return;
  }
  lifted_ = 0;
  if (++taps_ >= numberOfTapsRequired) {
    setState(State::ended);
    return;
  }
  // Wait for the next tap; without one in time this is no multi-tap.
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  timeout_ = MainQueue::main().asyncAfter(Window::kMultiTapInterval, [weak] {
    auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
    if (!self || self->state() != State::possible)
      return;
    self->setState(State::failed);
    self->resetIfDone();
  });
}

void TapGestureRecognizer::touchesCancelled(const Touches&) {
  setState(State::failed);
}

void TapGestureRecognizer::reset() {
  taps_ = 0;
  lifted_ = 0;
  timeout_.cancel();
}

}  // namespace kit
