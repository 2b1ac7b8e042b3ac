#pragma once
// Fills the seams through which the rest of the app reaches the lookbook screens: the editor of
// lookbook edit mode for the item cards, the lookbook detail, the favourites screen and the
// add-to-lookbooks sheet.

namespace tavlin {

void registerLookbookScreens();

}  // namespace tavlin
