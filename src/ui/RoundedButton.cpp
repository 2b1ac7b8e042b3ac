/*
 * Records whether the soft shadow is on and applies it to the button's layer through the shared
 * view styles.
 */
#include "src/ui/RoundedButton.hpp"

#include "src/ui/ViewStyles.hpp"

namespace tavlin {

RoundedButton::RoundedButton() = default;

RoundedButton::RoundedButton(const kit::Rect& frame) : Outlined(frame) {}

void RoundedButton::setShadowDesign(bool on) {
  shadowDesign_ = on;
  ViewStyles::applySoftShadow(layer(), on);
}

}  // namespace tavlin
