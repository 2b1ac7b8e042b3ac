#pragma once
// Keeps the field being edited above the keyboard: on the keyboard's will-show notification the
// view moves up just enough that the field's bottom, plus a margin, clears the keyboard's top;
// on will-hide it moves back. The move is the view's transform, animated over the duration, so
// its frame and layout stay as they are.

#include "platform/foundation/Notification.hpp"
#include "platform/ui/View.hpp"

namespace kelbrin {

class KeyboardAvoidance {
 public:
  // `field` (inside `view`) is the field being edited; with none, or with no keyboard frame in
  // the notification, nothing moves.
  static void moveViewForKeyboard(kit::View& view,
                                  const kit::View* field,
                                  const kit::Notification& notification,
                                  double yOffset,
                                  double duration);
};

}  // namespace kelbrin
