#include "src/ui/RoundedButton.hpp"

#include "src/ui/ViewStyles.hpp"

namespace tavlin {

RoundedButton::RoundedButton() = default;

RoundedButton::RoundedButton(const kit::Rect& frame) : kit::Button(frame) {}

void RoundedButton::setCornerRadius(double radius) {
  cornerRadius_ = radius;
  layer().cornerRadius = radius;
  layer().masksToBounds = radius > 0;
}

void RoundedButton::setBorderWidth(double width) {
  borderWidth_ = width;
  layer().borderWidth = width;
}

void RoundedButton::setBorderColor(std::optional<kit::Color> color) {
  borderColor_ = color;
  // The layer has no colourless border; a clear colour draws nothing.
  layer().borderColor = color.value_or(kit::Color::clear());
}

void RoundedButton::setShadowDesign(bool on) {
  shadowDesign_ = on;
  ViewStyles::applySoftShadow(layer(), on);
}

}  // namespace tavlin
