#pragma once
// Fills the shell's seams with the post screens: the "Feed" tab, the post editor that a lookbook
// list opens, and the live-stream list that the feed of the tab keeps. Called once from
// AppHooks::install.

namespace tavlin {

void registerPostsScreens();

}  // namespace tavlin
