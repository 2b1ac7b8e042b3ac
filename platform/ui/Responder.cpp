/*
 * Default responder handlers pass each touch phase, and any key press left unused, along the
 * nextResponder chain; with no next responder, touches stop there and keyPressed returns false.
 */
#include "platform/ui/Responder.hpp"

namespace kit {

void Responder::touchesBegan(const Touches& touches) {
  if (auto next = nextResponder())
    next->touchesBegan(touches);
}

void Responder::touchesMoved(const Touches& touches) {
  if (auto next = nextResponder())
    next->touchesMoved(touches);
}

void Responder::touchesEnded(const Touches& touches) {
  if (auto next = nextResponder())
    next->touchesEnded(touches);
}

void Responder::touchesCancelled(const Touches& touches) {
  if (auto next = nextResponder())
    next->touchesCancelled(touches);
}

bool Responder::keyPressed(Key key) {
  auto next = nextResponder();
  return next && next->keyPressed(key);
}

}  // namespace kit
