#pragma once
// The on-screen keyboard. It rises when a view that takes text (a text field or text view)
// becomes first responder and goes down when the window has none left or focus moves to a view
// that takes no text (a picker); focus moving from one field to another keeps it up and
// announces it again, as the phone does. Each
// change posts, on the default notification centre, the will-change-frame and will- show or hide
// notifications at once and the did- notification when its animation (kAnimationDuration on the
// main queue's clock) is over, all with the keyboard's begin and end frames (kit::Rect, screen
// coordinates), the animation duration and curve in the user info. A change that comes while
// the last one is still animating first delivers that one's did- notification. Screens move their
// content out of its way (overlap() tells by how much); the window tells it about focus changes.

#include <optional>

#include "platform/foundation/Notification.hpp"
#include "platform/ui/Rect.hpp"

namespace kit {

class View;

class Keyboard {
 public:
  static constexpr const char* willShowNotification = "KeyboardWillShowNotification";
  static constexpr const char* didShowNotification = "KeyboardDidShowNotification";
  static constexpr const char* willHideNotification = "KeyboardWillHideNotification";
  static constexpr const char* didHideNotification = "KeyboardDidHideNotification";
  static constexpr const char* willChangeFrameNotification = "KeyboardWillChangeFrameNotification";

  // User-info keys: frames are kit::Rect, the duration a double (seconds), the curve an int.
  static constexpr const char* frameBeginUserInfoKey = "KeyboardFrameBeginUserInfoKey";
  static constexpr const char* frameEndUserInfoKey = "KeyboardFrameEndUserInfoKey";
  static constexpr const char* animationDurationUserInfoKey =
      "KeyboardAnimationDurationUserInfoKey";
  static constexpr const char* animationCurveUserInfoKey = "KeyboardAnimationCurveUserInfoKey";

  // The portrait keyboard of the default screen, with its suggestion bar.
  static constexpr double kHeight = 335;
  static constexpr double kAnimationDuration = 0.25;
  static constexpr int kAnimationCurve = 7;

  static bool isVisible();
  // Where the keyboard is on the screen when up, and just below the screen when down.
  static Rect shownFrame();
  static Rect hiddenFrame();

  // The frame a keyboard notification carries under `key`; none when it carries none.
  static std::optional<Rect> frame(const Notification& notification,
                                   const char* key = frameEndUserInfoKey);

  // How much of `view` (in its own coordinates, from the bottom of its bounds) a keyboard at
  // `keyboardFrame` (screen coordinates) covers, whatever bars and safe areas lie between the two;
  // zero when it covers none of it.
  static double overlap(const View& view, const Rect& keyboardFrame);
  // The same for the end frame that a keyboard notification carries (zero when it has none).
  static double overlap(const View& view, const Notification& notification);

  // Called by a window whenever its first responder changes; `focused` tells whether it has one.
  static void focusDidChange(bool focused);
};

}  // namespace kit
