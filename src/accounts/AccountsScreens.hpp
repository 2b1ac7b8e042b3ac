#pragma once
// Fills the shell's seams with the account screens: the landing sign-in screen.

namespace tavlin {

void registerAccountsScreens();

}  // namespace tavlin
