/*
 * Implements the three form helpers that the account screens share. The helpers set the DONE
 * button's look for each control state, recolour the separators when the focus moves, and replace
 * a range of text using the UTF-16 offsets that the text field reports.
 */
#include "src/accounts/AccountForms.hpp"

#include "platform/ui/Utf16.hpp"
#include "src/model/Globals.hpp"

namespace tavlin {

void AccountForms::styleDoneButton(kit::Button& button) {
  button.setTitle("DONE", kit::ControlState::normal);
  button.setTitleColor(accentColor.withAlphaComponent(kDisabledTitleAlpha),
                       kit::ControlState::disabled);
  button.setTitleColor(accentColor, kit::ControlState::normal);
  // The button starts disabled, and the owning form turns it on. LoginVC, for one, re-evaluates it
  // after every edit and when editing ends.
  button.setEnabled(false);
}

void AccountForms::moveSeparatorHighlight(kit::View* losing, kit::View* gaining) {
  if (losing)
    losing->setBackgroundColor(kit::Color::gray());
  if (gaining)
    gaining->setBackgroundColor(accentColor);
}

void AccountForms::replaceTyped(kit::TextField& field,
                                kit::TextRange range,
                                const std::string& text) {
  // Offsets are counted in UTF-16 units. When the range does not fit the current text, replacing
  // yields no value, so the field and its caret stay as they were.
  if (auto changed = kit::Utf16::replacing(field.text(), range, text)) {
    field.setText(*changed);
    // The caret moves by the UTF-16 length of the inserted text, not its byte size. For example,
    // "é" inserted at location 3 is 2 UTF-8 bytes but 1 unit, so the caret lands at 4.
    field.setSelectedRange({range.location + kit::Utf16::length(text), 0});
  }
}

}  // namespace tavlin
