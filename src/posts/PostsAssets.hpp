#pragma once
// The named pictures the comment and post-list screens ask for: the "default_avatar_user"
// placeholder of people without a picture, the post rows' like, comment and share marks, and the
// composers' route and place marks. Drawn once; a picture already registered under the name (by
// another folder) is kept.

namespace tavlin {

void registerPostsAssets();

}  // namespace tavlin
