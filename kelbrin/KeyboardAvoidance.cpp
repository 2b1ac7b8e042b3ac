/*
 * Moves a view up with its transform so that an edited field clears the keyboard. Hide
 * notifications animate the transform back to identity. Otherwise, the field's bottom plus the
 * margin is compared with the keyboard's top in window coordinates, and the excess is the shift,
 * limited so that `keepInWindow` keeps its top at or below the window's top.
 */
#include "kelbrin/KeyboardAvoidance.hpp"

#include <algorithm>

#include "platform/ui/Keyboard.hpp"

namespace kelbrin {

void KeyboardAvoidance::moveViewForKeyboard(kit::View& view,
                                            const kit::View* field,
                                            const kit::Notification& notification,
                                            double yOffset,
                                            double duration,
                                            const kit::View* keepInWindow) {
  // Both will-hide and did-hide restore the view.
  const bool hiding = notification.name == kit::Keyboard::willHideNotification ||
                      notification.name == kit::Keyboard::didHideNotification;
  if (hiding) {
    kit::View::animate(duration, [&view] { view.setTransform(kit::AffineTransform::identity()); });
    return;
  }
  const auto keyboard = kit::Keyboard::frame(notification);
  if (!field || !keyboard || !field->isDescendantOf(view))
    return;
  // Where the field's bottom would be without the move already made.
  const double moved = -view.transform().ty;
  const double bottom = field->convertRectTo(field->bounds(), nullptr).maxY() + moved;
  // A bottom of 600, a margin of 20 and a keyboard top of 500 give a shift of 120; the max keeps
  // the view from ever moving down.
  double shift = std::max(0.0, bottom + yOffset - keyboard->minY());
  if (keepInWindow && keepInWindow->isDescendantOf(view)) {
    const double keptTop =
        keepInWindow->convertRectTo(keepInWindow->bounds(), nullptr).minY() + moved;
    // A kept view whose top is at 50 caps the shift at 50; a negative top allows no shift at all.
    shift = std::min(shift, std::max(0.0, keptTop));
  }
  kit::View::animate(duration, [&view, shift] {
    view.setTransform(kit::AffineTransform::translation(0, -shift));
  });
}

}  // namespace kelbrin
