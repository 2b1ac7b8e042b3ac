#pragma once

namespace tavlin {

// Fills the seams that item discovery's screens answer (the item detail screen).
void registerDiscoveryScreens();

}  // namespace tavlin
