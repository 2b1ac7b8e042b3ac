#pragma once
// Fills the register of screens with the post screens: the "Feed" tab, the post screen a push
// opens (one-post mode of UserPostTableVC), a user's posts, a post's comments, a hashtag's posts,
// the recording player, the contest's feed, the post editors, the prompt of a photo's shop tag,
// and the live-stream list that the feed of the tab keeps; and registers the pictures those
// screens use. Called once from AppHooks::install.

#include "src/shell/Screens.hpp"

namespace tavlin {

void registerPostsScreens(Screens& screens = Screens::shared());

}  // namespace tavlin
