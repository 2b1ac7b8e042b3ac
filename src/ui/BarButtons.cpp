/*
 * Makes the back button of self-drawn bars, which takes its look from BarControls, and draws the
 * translucent disc image that sits behind buttons over pictures.
 */
#include "src/ui/BarButtons.hpp"

#include "platform/render/BitmapContext.hpp"
#include "src/shell/BarControls.hpp"

namespace tavlin {

std::shared_ptr<kit::Button> BarButtons::back(const char* identifier) {
  auto button = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  button->accessibilityIdentifier = identifier;
  BarControls::showBack(*button);
  return button;
}

std::shared_ptr<kit::Image> BarButtons::discBacking(kit::Size buttonSize) {
  constexpr double kDiameter = 36;
  kit::BitmapContext bitmap(buttonSize, false, 2);
  kit::GraphicsContext& g = bitmap.context();
  g.setFillColor(kit::Color::white().withAlphaComponent(0.85));
  g.beginPath();
  // The disc is centred in the image: for a 44 by 44 button it fills (4, 4, 36, 36).
  g.addEllipse(kit::Rect((buttonSize.width - kDiameter) / 2, (buttonSize.height - kDiameter) / 2,
                         kDiameter, kDiameter));
  g.fillPath();
  return bitmap.image();
}

}  // namespace tavlin
