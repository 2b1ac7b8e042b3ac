#pragma once
// The named pictures the comment and post-list screens ask for: the "default_avatar_user"
// placeholder of people without a picture, and the post rows' comment and share marks. Drawn once;
// a picture already registered under the name (by another folder) is kept.

namespace tavlin {

void registerPostsAssets();

}  // namespace tavlin
