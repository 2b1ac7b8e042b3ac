/*
 * Holds one on/off flag. A tap flips it and sends valueChanged, while setOn only stores the value
 * and ignores animated.
 */
#include "platform/ui/Switch.hpp"

namespace kit {

// Both constructors force the size to kSize, whatever frame is given.
Switch::Switch() : Control(Rect({0, 0}, kSize)) {}

Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, kSize)) {}

void Switch::setOn(bool on, bool) {
  on_ = on;
}

void Switch::didTapInside() {
  on_ = !on_;
  sendActions(ControlEvent::valueChanged);
}

Size Switch::sizeThatFits(Size) const {
  return kSize;
}

std::string Switch::stateDescription() const {
  const std::string base = Control::stateDescription();
  return std::string(on_ ? "on" : "off") + (base.empty() ? "" : " " + base);
}

}  // namespace kit
