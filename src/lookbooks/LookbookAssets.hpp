#pragma once
// The named picture of the lookbook screens: the remove mark on the editor's items. A line mark in
// the icons' style, drawn once as a template picture, so that it takes the colour of the view that
// shows it; a picture already registered under the name (by another folder) is kept.

namespace tavlin {

void registerLookbookAssets();

}  // namespace tavlin
