#pragma once
// Fills the register of screens with what the rest of the app reaches of the lookbooks: the
// editor of lookbook edit mode for the item cards, the lookbook detail, the favourites screen,
// the add-to-lookbooks sheet and the lookbook list a post picks its lookbook from.

#include "src/shell/Screens.hpp"

namespace tavlin {

void registerLookbookScreens(Screens& screens = Screens::shared());

}  // namespace tavlin
