#pragma once
// Fills the register of screens with the weekly contest, the rewards, the past winners, the
// article list and the spotlight tab, and with this week's contest once it is known.

#include "src/shell/Screens.hpp"

namespace tavlin {

void registerProgrammeScreens(Screens& screens = Screens::shared());

}  // namespace tavlin
