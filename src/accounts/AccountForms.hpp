#pragma once
// What the account forms share: the DONE button's look, the accent line under the field being
// edited, and a user name typed in lower case.

#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/View.hpp"

namespace tavlin {

class AccountForms {
 public:
  // The title of a disabled DONE button is the accent colour at this alpha.
  static constexpr double kDisabledTitleAlpha = 0.4;

  // DONE in the accent colour, dimmed while disabled; disabled until the form is complete.
  static void styleDoneButton(kit::Button& button);
  // Greys the separator under the field losing the focus and gives the one under the field gaining
  // it the accent colour; either may be none.
  static void moveSeparatorHighlight(kit::View* losing, kit::View* gaining);
  // Puts `text` in place of `range` of the field's text, the caret after it, as if it had been
  // typed there; a range that does not fit the text changes nothing. The field reports no edit.
  static void replaceTyped(kit::TextField& field, kit::TextRange range, const std::string& text);
};

}  // namespace tavlin
