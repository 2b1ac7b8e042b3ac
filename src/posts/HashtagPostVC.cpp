/*
 * Lists the posts of one hashtag, building on the shared post list's paging, refresh and row
 * updates. loadFirstPage subscribes to post and block notifications, shows a spinner and sends the
 * first request. Every request goes through requestPosts, which starts a list reload and drops any
 * answer a newer reload has overtaken. refreshAllPostsIsLocked_ lets only one request run at a
 * time: a refresh attempted during a request just stops the refresh control.
 */
#include "src/posts/HashtagPostVC.hpp"

#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "src/api/PostService.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"

namespace tavlin {

HashtagPostVC::HashtagPostVC(std::string hashtag) : hashtag_(std::move(hashtag)) {
  setTitle(hashtag_);
}

kit::Color HashtagPostVC::titleColor() const {
  return navigationTitleColor();
}

void HashtagPostVC::loadFirstPage() {
  // Each notification's handler captures this, so it must stop with the screen; observers_ keeps
  // the tokens of both subscriptions.
  observers_.push_back(kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::didUpdatePost, nullptr,
      [this](const kit::Notification& notification) { didUpdatePost(notification); }));
  // An unblock made elsewhere brings the member's posts back, as a block here takes them out.
  observers_.push_back(kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::didUpdateBlockedUsers, nullptr,
      [this](const kit::Notification&) { refreshAllPosts(); }));
  // Locked until the first answer, so a pull or a block notification cannot start a second request
  // meanwhile.
  refreshAllPostsIsLocked_ = true;
  addRefreshControl();

  loadingIndicator_ = std::make_shared<kit::ActivityIndicatorView>();
  loadingIndicator_->accessibilityIdentifier = kLoadingIdentifier;
  // Centred on the table's frame as it stands at this call; it does not follow later resizes.
  loadingIndicator_->setCenter(postTableView_->frame().center());
  loadingIndicator_->setHidesWhenStopped(true);
  view()->addSubview(loadingIndicator_);
  loadingIndicator_->startAnimating();
  requestPosts(&HashtagPostVC::didLoadHashtagPosts);
}

void HashtagPostVC::requestPosts(PostsAnswer answered) {
  // The generation identifies this reload; if another reload begins before the answer, isCurrent
  // fails and the answer is dropped.
  const auto generation = list_.beginReload();
  PostService::getHashtagPostList(
      hashtag_, replies_.wrap([this, generation, answered](
                                  std::optional<ApiError>, std::optional<std::string>, bool,
                                  std::vector<std::shared_ptr<Post>> posts) {
        // The error and the other reply values are ignored: whatever posts came, possibly none, go
        // to the handler.
        if (list_.isCurrent(generation))
          (this->*answered)(posts);
      }));
}

void HashtagPostVC::didLoadHashtagPosts(const std::vector<std::shared_ptr<Post>>& posts) {
  loadingIndicator_->stopAnimating();
  refreshAllPostsIsLocked_ = false;
  // The first page is appended to the list, then the shared list's first-load handling runs.
  addPage(posts);
  firstLoadAnswered();
}

void HashtagPostVC::refreshAllPosts() {
  if (refreshAllPostsIsLocked_) {
    endRefreshing();
    return;
  }
  refreshAllPostsIsLocked_ = true;
  requestPosts(&HashtagPostVC::didRefreshHashtagPosts);
}

void HashtagPostVC::didRefreshHashtagPosts(const std::vector<std::shared_ptr<Post>>& posts) {
  refreshAllPostsIsLocked_ = false;
  endRefreshing();
  // A refresh shows the answer as it came; an empty one keeps the rows.
  if (!posts.empty())
    replacePosts(posts);
  firstLoadAnswered();
}

void HashtagPostVC::didUpdatePost(const kit::Notification& notification) {
  auto post = std::dynamic_pointer_cast<Post>(notification.object);
  if (!post) {
    // An update whose object is not a Post is logged and otherwise ignored.
    kelbrin::Log::log("no post object found.", kelbrin::Log::Level::warning, "didUpdatePost(_:)");
    return;
  }
  update(post);
}

void HashtagPostVC::didBlockUser(bool success) {
  // The author's posts leave the list with the next load (unless one is running).
  if (success)
    refreshAllPosts();
}

}  // namespace tavlin
