#include "platform/ui/Keyboard.hpp"

#include <any>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/Screen.hpp"

namespace kit {

namespace {

bool& visible() {
  static bool up = false;
  return up;
}

const bool kKeyboardReset = registerReset([] { visible() = false; });

void post(const char* name, const Rect& begin, const Rect& end) {
  UserInfo info;
  info[Keyboard::frameBeginUserInfoKey] = begin;
  info[Keyboard::frameEndUserInfoKey] = end;
  info[Keyboard::animationDurationUserInfoKey] = Keyboard::kAnimationDuration;
  info[Keyboard::animationCurveUserInfoKey] = Keyboard::kAnimationCurve;
  NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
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
    post(willShowNotification, begin, shownFrame());
    post(didShowNotification, begin, shownFrame());
  } else if (visible()) {
    visible() = false;
    post(willHideNotification, shownFrame(), hiddenFrame());
    post(didHideNotification, shownFrame(), hiddenFrame());
  }
}

}  // namespace kit
