/*
 * Tracks whether the keyboard is up and turns each focus change into keyboard notifications.
 * focusDidChange flips the shared visible flag and calls announce. announce first delivers any
 * did- notification still waiting, posts the will-change-frame and will- notifications at once,
 * and parks the did- notification in the shared Pending slot, with a main-queue task to deliver it
 * after the animation. The registered reset clears both the flag and the waiting delivery. frame
 * and overlap read the end frame back from a notification and measure how much of a view it
 * covers.
 */
#include "platform/ui/Keyboard.hpp"

#include <algorithm>
#include <any>
#include <functional>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/View.hpp"

namespace kit {

namespace {

bool& visible() {
  static bool up = false;
  return up;
}

// The did- notification of the change still animating, and its delivery.
struct Pending {
  std::function<void()> post;
  TaskHandle task;
};

Pending& pending() {
  static Pending p;
  return p;
}

// Puts the keyboard down and drops any waiting did- notification without posting it, cancelling
// its timer first.
const bool kKeyboardReset = registerReset([] {
  visible() = false;
  pending().task.cancel();
  pending() = {};
});

void post(const char* name, const Rect& begin, const Rect& end) {
  UserInfo info;
  info[Keyboard::frameBeginUserInfoKey] = begin;
  info[Keyboard::frameEndUserInfoKey] = end;
  info[Keyboard::animationDurationUserInfoKey] = Keyboard::kAnimationDuration;
  info[Keyboard::animationCurveUserInfoKey] = Keyboard::kAnimationCurve;
  NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

// The closure is moved out and the slot cleared before it runs, so an observer that changes focus
// again starts a fresh change instead of meeting this one still pending. Cancelling stops the
// timer from posting it a second time when this runs early.
void deliverPending() {
  auto post = std::move(pending().post);
  pending().task.cancel();
  pending() = {};
  if (post)
    post();
}

// Posts the will- notifications of a change now and its did- notification after the animation.
void announce(const char* will, const char* did, const Rect& begin, const Rect& end) {
  deliverPending();
  post(Keyboard::willChangeFrameNotification, begin, end);
  post(will, begin, end);
  // Name and frames are captured by value, so the did- notification carries the same frames as its
  // will- notifications even if the screen changes meanwhile.
  pending().post = [did, begin, end] { post(did, begin, end); };
  pending().task =
      MainQueue::main().asyncAfter(Keyboard::kAnimationDuration, [] { deliverPending(); });
}

}  // namespace

bool Keyboard::isVisible() {
  return visible();
}

Rect Keyboard::shownFrame() {
  const Rect screen = Screen::main().bounds();
  return Rect(0, screen.maxY() - kHeight, screen.width(), kHeight);
}

Rect Keyboard::hiddenFrame() {
  const Rect screen = Screen::main().bounds();
  return Rect(0, screen.maxY(), screen.width(), kHeight);
}

std::optional<Rect> Keyboard::frame(const Notification& notification, const char* key) {
  const auto found = notification.userInfo.find(key);
  if (found == notification.userInfo.end())
    return std::nullopt;
  if (const auto* rect = std::any_cast<Rect>(&found->second))
    return *rect;
  return std::nullopt;
}

void Keyboard::focusDidChange(bool focused) {
  if (focused) {
    // Announced again when focus moves between fields, as the screens expect.
    const Rect begin = visible() ? shownFrame() : hiddenFrame();
    visible() = true;
    announce(willShowNotification, didShowNotification, begin, shownFrame());
  } else if (visible()) {
    visible() = false;
    announce(willHideNotification, didHideNotification, shownFrame(), hiddenFrame());
  }
}

double Keyboard::overlap(const View& view, const Rect& keyboardFrame) {
  // Windows cover the screen, so screen coordinates are window coordinates.
  if (!view.window())
    return 0;
  const Rect keyboard = view.convertRectFrom(keyboardFrame, nullptr);
  const Rect own = view.bounds();
  // A keyboard wholly beside, above or below the view's bounds covers none of it.
  if (keyboard.maxX() <= own.minX() || keyboard.minX() >= own.maxX() ||
      keyboard.minY() >= own.maxY() || keyboard.maxY() <= own.minY())
    return 0;
  // Counts from the keyboard's top down to the view's bottom, capped at the view's height. For
  // example, bounds 0 to 800 and a keyboard top at 600 give 200, while a keyboard top above the
  // view gives 800.
  return std::clamp(own.maxY() - keyboard.minY(), 0.0, own.height());
}

double Keyboard::overlap(const View& view, const Notification& notification) {
  const auto end = frame(notification);
  return end ? overlap(view, *end) : 0.0;
}

}  // namespace kit
