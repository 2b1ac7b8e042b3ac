#pragma once
// Fills the register of screens with what item discovery answers: the home tab, the item detail
// screen, the item collection screen, and the home screen's posts that a published post joins.

#include "src/shell/Screens.hpp"

namespace tavlin {

void registerDiscoveryScreens(Screens& screens = Screens::shared());

}  // namespace tavlin
