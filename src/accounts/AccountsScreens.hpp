#pragma once
// Fills the shell's seams with the account screens: the landing sign-in screen and
// the release of the sign-in form's kept screens.

namespace tavlin {

void registerAccountsScreens();

}  // namespace tavlin
