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
  // the notification, nothing moves. The move stops before `keepInWindow` (inside `view`, such
  // as the screen's close button) would rise past the window's top, so that it stays whole and
  // can be tapped; the margin gives way first.
  static void moveViewForKeyboard(kit::View& view,
                                  const kit::View* field,
                                  const kit::Notification& notification,
                                  double yOffset,
                                  double duration,
                                  const kit::View* keepInWindow = nullptr);
};

}  // namespace kelbrin
