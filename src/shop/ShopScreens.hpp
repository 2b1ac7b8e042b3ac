#pragma once
// Wires the shop's screens into the shell: the Shop and Offers tabs, the designer page behind
// the designer seam, the second shop tab the item collection screen opens, and the shop's named
// pictures. Called once from AppHooks::install.

namespace tavlin {

void registerShopScreens();

}  // namespace tavlin
