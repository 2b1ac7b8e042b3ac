#pragma once
// Fills the shell's seams with the comment and post-list screens: the post screen a push opens
// (one-post mode of UserPostTableVC), and the pictures those screens use.

namespace tavlin {

void registerCommentScreens();

}  // namespace tavlin
