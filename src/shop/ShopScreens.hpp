#pragma once
// Fills the register of screens with the shop's screens: the Shop and Offers tabs, the designer
// page, the designer lists, the second shop tab the item collection screen opens, and the shop's
// named pictures.
// Called once from AppHooks::install.

#include "src/shell/Screens.hpp"

namespace tavlin {

void registerShopScreens(Screens& screens = Screens::shared());

}  // namespace tavlin
