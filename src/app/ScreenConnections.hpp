#pragma once
// Connects the screens of one feature folder to the screens of another that it opens through a
// seam (ScreenSeams, ItemCardSeams): the folders build their screens without including each
// other, and the app joins them here once every folder has registered its own.

namespace tavlin {

void connectScreensAcrossFolders();

}  // namespace tavlin
