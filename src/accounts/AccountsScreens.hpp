#pragma once
// Fills the register of screens with the account screens: the landing sign-in screen, the
// release of the sign-in form's kept screens, the profile, the lists of people and the user row
// other folders' lists show.

#include "src/shell/Screens.hpp"

namespace tavlin {

void registerAccountsScreens(Screens& screens = Screens::shared());

}  // namespace tavlin
