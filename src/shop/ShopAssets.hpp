#pragma once
// The named pictures of the shop's screens (the brand row's logo, the missing-picture stand-in,
// the room pin, the designer profile's row icons), drawn once and registered with
// kit::Image::named. Registered from the shop's screen registration; later calls do nothing.

namespace tavlin {

void registerShopAssets();

}  // namespace tavlin
