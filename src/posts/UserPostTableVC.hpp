#pragma once
// A list of posts in one of two modes. User mode lists a person's or a designer's posts page by
// page, newest first, with pull-to-refresh and, once the first page holds more than 10 posts,
// further pages as the list is scrolled to its end (the profile screen and the designer page open
// it). One-post mode shows the single post a push notification names. Rows leave on the app-wide
// didDeletePost.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/LoadMoreFooter.hpp"
#include "src/model/UserType.hpp"
#include "src/posts/PostListVC.hpp"

namespace tavlin {

class UserPostTableVC : public PostListVC, private kelbrin::DisposeLog<UserPostTableVC> {
 public:
  static constexpr char kNoPostsText[] = "No posts yet";
  static constexpr char kNoPostText[] = "This post is no longer available";
  static constexpr char kUserTitle[] = "Posts";
  static constexpr char kPostTitle[] = "Post";
  // A first page must hold more than this many posts for further pages to be asked for.
  static constexpr std::size_t kPagingThreshold = 10;

  // User mode: the posts of the user or designer `userID`.
  UserPostTableVC(std::string userID, UserType userType);
  // One-post mode: the post `postID`.
  explicit UserPostTableVC(std::string postID);

  const std::optional<std::string>& userID() const { return userID_; }
  const std::optional<UserType>& userType() const { return userType_; }
  const std::optional<std::string>& postID() const { return postID_; }
  bool loadMorePostsIsLocked() const { return loadMorePostsIsLocked_; }
  const std::shared_ptr<kit::LoadMoreFooter>& loadMoreFooter() const { return footer_; }

  void refreshAllPosts() override;
  void loadMorePosts();
  void didLoadPosts(const std::vector<std::shared_ptr<Post>>& posts);
  void didLoadMorePosts(const std::vector<std::shared_ptr<Post>>& posts);
  void didRefreshPosts(const std::vector<std::shared_ptr<Post>>& posts);
  void didLoadPost(const std::vector<std::shared_ptr<Post>>& posts);

 protected:
  std::string listTitle() const override { return userID_ ? kUserTitle : kPostTitle; }
  std::string emptyText() const override { return userID_ ? kNoPostsText : kNoPostText; }
  kit::Color titleColor() const override;
  void loadFirstPage() override;
  void didBlockUser(bool success) override;

 private:
  // Asks for the page at `offset` (none: the first) of the listed user or designer.
  void requestPage(std::optional<int> offset,
                   std::function<void(std::vector<std::shared_ptr<Post>>)> done);

  std::optional<std::string> userID_;
  std::optional<UserType> userType_;
  std::optional<std::string> postID_;
  bool loadMorePostsIsLocked_ = false;
  std::shared_ptr<kit::LoadMoreFooter> footer_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
