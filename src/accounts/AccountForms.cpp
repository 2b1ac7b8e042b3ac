#include "src/accounts/AccountForms.hpp"

#include "src/model/Globals.hpp"

namespace tavlin {

void AccountForms::styleDoneButton(kit::Button& button) {
  button.setTitle("DONE", kit::ControlState::normal);
  button.setTitleColor(accentColor.withAlphaComponent(kDisabledTitleAlpha),
                       kit::ControlState::disabled);
  button.setTitleColor(accentColor, kit::ControlState::normal);
  button.setEnabled(false);
}

void AccountForms::moveSeparatorHighlight(kit::View* losing, kit::View* gaining) {
  if (losing)
    losing->setBackgroundColor(kit::Color::gray());
  if (gaining)
    gaining->setBackgroundColor(accentColor);
}

}  // namespace tavlin
