#pragma once
// The on-screen keyboard. It rises when a view of a window becomes first responder (text fields
// and text views are the only kinds that can) and goes down when the window has none left; focus
// moving from one field to another keeps it up and announces it again, as the phone does. Each
// change posts the will- and did- notifications on the default notification centre with the
// keyboard's begin and end frames (kit::Rect, screen coordinates), the animation duration and
// curve in the user info. Screens move their content out of its way; the window tells it about
// focus changes.

#include <optional>

#include "platform/foundation/Notification.hpp"
#include "platform/ui/Rect.hpp"

namespace kit {

class Keyboard {
 public:
  static constexpr const char* willShowNotification = "KeyboardWillShowNotification";
  static constexpr const char* didShowNotification = "KeyboardDidShowNotification";
  static constexpr const char* willHideNotification = "KeyboardWillHideNotification";
  static constexpr const char* didHideNotification = "KeyboardDidHideNotification";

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

  // Called by a window whenever its first responder changes; `focused` tells whether it has one.
  static void focusDidChange(bool focused);
};

}  // namespace kit
