/*
 * Registers the posts pictures, then installs a shell factory that makes a new one-post screen for
 * each post id.
 */
#include "src/posts/CommentScreens.hpp"

#include <memory>

#include "src/app/ShellScreens.hpp"
#include "src/posts/PostsAssets.hpp"
#include "src/posts/UserPostTableVC.hpp"

namespace tavlin {

void registerCommentScreens() {
  registerPostsAssets();
  ShellScreens::shared().userPostTable = [](const std::string& postID) {
    return std::make_shared<UserPostTableVC>(postID);
  };
}

}  // namespace tavlin
