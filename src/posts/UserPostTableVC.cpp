/*
 * Loads and pages the posts of a UserPostTableVC through PostService, feeding the PostListVC base
 * through replacePosts and addPage. The first page and each refresh call beginReload and get a
 * generation number; any reply whose generation is no longer current is thrown away, so a refresh
 * that overtakes a page request wins. Two lock flags keep one refresh and one next-page request in
 * flight at a time. Every reply is wrapped in replies_ so none runs after the screen is gone.
 * One-post mode skips all of this and asks once for a single post.
 */
#include "src/posts/UserPostTableVC.hpp"

#include "kelbrin/Log.hpp"
#include "src/api/PostService.hpp"
#include "src/model/Console.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"

namespace tavlin {

UserPostTableVC::UserPostTableVC(std::string userID, UserType userType)
    : userID_(std::move(userID)), userType_(userType) {
  setTitle(kUserTitle);
}

UserPostTableVC::UserPostTableVC(std::string postID) : postID_(std::move(postID)) {
  setTitle(kPostTitle);
}

kit::Color UserPostTableVC::titleColor() const {
  return accentColor;
}

// The error, the string and the flag of the reply are dropped: a failed request reaches `done`
// like any other, with whatever list came back, and so reads as an empty page.
void UserPostTableVC::requestPage(std::optional<int> offset,
                                  std::function<void(std::vector<std::shared_ptr<Post>>)> done) {
  // Only reached in user mode, where userID_ is set; the designer flag picks between a person's
  // and a designer's posts.
  PostService::getFeedPostList(
      *userID_, userType_ == UserType::designer, offset,
      [done = std::move(done)](std::optional<ApiError>, std::optional<std::string>, bool,
                               std::vector<std::shared_ptr<Post>> posts) mutable {
        done(std::move(posts));
      });
}

void UserPostTableVC::loadFirstPage() {
  if (!userID_) {
    // Without a signed-in user, user_id is sent as an empty string.
    nlohmann::json params{{"user_id", currentUser ? currentUser->id : std::string()},
                          {"user_post_id", postID_.value_or("")}};
    PostService::getFeedPostWithParams(
        std::move(params), PostService::FeedEndpoint::feedById,
        replies_.wrap([this](std::optional<ApiError>, std::optional<std::string>, bool,
                             std::vector<std::shared_ptr<Post>> posts) { didLoadPost(posts); }));
    return;
  }
  // The refresh lock is taken for the first load too, so a pull during it is ended at once by
  // refreshAllPosts.
  refreshAllPostsIsLocked_ = true;
  addRefreshControl();
  const auto generation = list_.beginReload();
  requestPage(std::nullopt,
              replies_.wrap([this, generation](std::vector<std::shared_ptr<Post>> posts) {
                if (list_.isCurrent(generation))
                  didLoadPosts(posts);
              }));
}

void UserPostTableVC::didLoadPost(const std::vector<std::shared_ptr<Post>>& posts) {
  // An empty reply keeps the rows as they are, but the first load still counts as answered.
  if (!posts.empty())
    replacePosts(posts);
  firstLoadAnswered();
}

void UserPostTableVC::didLoadPosts(const std::vector<std::shared_ptr<Post>>& posts) {
  refreshAllPostsIsLocked_ = false;
  // Counted as answered before the empty check, so an empty first page still ends the first load.
  firstLoadAnswered();
  if (posts.empty())
    return;
  // true marks a full page that starts the list afresh, as a refresh does; didLoadMorePosts passes
  // false when appending.
  list_.countDelivered(posts.size(), true);
  replacePosts(posts);
  // The footer appears only after a first page of more than 10 posts, and only once: 11 posts add
  // it, 10 leave the list without paging.
  if (posts.size() > kPagingThreshold && !footer_) {
    footer_ = kit::LoadMoreFooter::add(*postTableView_, replies_.wrap([this] { loadMorePosts(); }));
    footer_->setNoMoreDataDescription("");
  }
  kelbrin::Log::log("posts count is following " + std::to_string(posts.size()),
                    kelbrin::Log::Level::trace, "didLoadPosts(_:)");
}

void UserPostTableVC::loadMorePosts() {
  // One-post mode never pages, and the lock stops a second page request while one is out.
  if (loadMorePostsIsLocked_ || !userID_)
    return;
  loadMorePostsIsLocked_ = true;
  // Read without beginReload, so a refresh started while this page is out makes the reply stale.
  const auto generation = list_.generation();
  requestPage(static_cast<int>(list_.nextOffset()),
              replies_.wrap([this, generation](std::vector<std::shared_ptr<Post>> posts) {
                if (list_.isCurrent(generation)) {
                  didLoadMorePosts(posts);
                  return;
                }
                // The list was refreshed meanwhile: this page belongs to the old one.
                loadMorePostsIsLocked_ = false;
                if (footer_)
                  footer_->stopLoading();
              }));
}

void UserPostTableVC::didLoadMorePosts(const std::vector<std::shared_ptr<Post>>& posts) {
  list_.countDelivered(posts.size(), false);
  // addPage reports how many posts it took; when it takes none, an empty page for one, the footer
  // tells the user there is nothing more.
  const std::size_t taken = addPage(posts);
  if (footer_) {
    if (taken > 0)
      footer_->stopLoading();
    else
      footer_->noticeNoMoreData();
  }
  loadMorePostsIsLocked_ = false;
}

void UserPostTableVC::refreshAllPosts() {
  if (refreshAllPostsIsLocked_ || !userID_) {
    // Ends the pull spinner even when no request is made, so it never hangs on screen.
    endRefreshing();
    return;
  }
  refreshAllPostsIsLocked_ = true;
  const auto generation = list_.beginReload();
  requestPage(std::nullopt,
              replies_.wrap([this, generation](std::vector<std::shared_ptr<Post>> posts) {
                if (list_.isCurrent(generation))
                  didRefreshPosts(posts);
              }));
}

void UserPostTableVC::didRefreshPosts(const std::vector<std::shared_ptr<Post>>& posts) {
  refreshAllPostsIsLocked_ = false;
  endRefreshing();
  firstLoadAnswered();
  // An empty refresh keeps the old rows rather than clearing the list.
  if (posts.empty())
    return;
  list_.countDelivered(posts.size(), true);
  replacePosts(posts);
}

void UserPostTableVC::didBlockUser(bool success) {
  // The list stays as it is.
  Console::writeLine(std::string("block succeed: ") + (success ? "true" : "false"));
}

}  // namespace tavlin
