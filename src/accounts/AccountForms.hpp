#pragma once
// What the sign-in and sign-up forms share: their DONE button's look, and the accent line under
// the field being edited.

#include "platform/ui/Button.hpp"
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
};

}  // namespace tavlin
