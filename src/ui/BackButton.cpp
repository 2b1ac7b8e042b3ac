/*
 * Makes the custom back button: a dark-grey chevron title at 34 points, tagged with the given
 * accessibility identifier and given a zero frame.
 */
#include "src/ui/BackButton.hpp"

#include "platform/ui/Font.hpp"

namespace tavlin {

std::shared_ptr<kit::Button> makeBackButton(const char* identifier) {
  auto button = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  button->accessibilityIdentifier = identifier;
  button->setTitle("\u2039", kit::ControlState::normal);
  button->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
  button->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 34));
  return button;
}

}  // namespace tavlin
