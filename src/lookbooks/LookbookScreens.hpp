#pragma once
// Fills the seams through which the rest of the app reaches the lookbook screens: the editor of
// lookbook edit mode for the item cards, and the lookbook detail.

namespace tavlin {

void registerLookbookScreens();

}  // namespace tavlin
