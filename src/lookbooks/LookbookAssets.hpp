#pragma once
// The named pictures of the lookbook screens: the arrow of the lookbook list's
// introduction and the remove mark on the editor's items. Line marks in the icons' style,
// drawn once as template pictures, so each takes the colour of the view that shows it; a picture
// already registered under the name (by another folder) is kept.

namespace tavlin {

void registerLookbookAssets();

}  // namespace tavlin
