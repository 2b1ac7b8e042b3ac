#pragma once
// The menu button of the lookbook screens that live in the main navigation (the lookbook list,
// the favourites): it opens the side menu of the drawer the screen lies in. A screen opened from
// the side menu lies over the drawer, with the menu still open beneath: it goes back instead.

#include "platform/ui/ViewController.hpp"

namespace tavlin {

void openSideMenuOrGoBack(kit::ViewController& screen);

}  // namespace tavlin
