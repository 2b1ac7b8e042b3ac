/*
 * Fills a Screens register with factories for the post screens, so other parts of the app build
 * them through the register and never name these classes. Each factory is a lambda that makes a
 * new screen on every call and passes its arguments to that screen's constructor. The pictures are
 * registered first; that call keeps any name already registered, so calling this again redraws
 * nothing. It also hooks the live-stream service so refreshed streams reach whichever feed is
 * current.
 */
#include "src/posts/PostsScreens.hpp"

#include <memory>

#include "src/api/LiveStreamService.hpp"
#include "src/model/UserType.hpp"
#include "src/posts/CommentVC.hpp"
#include "src/posts/EditPostVC.hpp"
#include "src/posts/EditTagAlertView.hpp"
#include "src/posts/HashtagPostVC.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/posts/NewPostVC.hpp"
#include "src/posts/PostsAssets.hpp"
#include "src/posts/UserPostTableVC.hpp"
#include "src/posts/VideoPlayerVC.hpp"

namespace tavlin {

namespace {

// The main tab bar's "Feed" tab.
constexpr int kFeedTab = 2;

}  // namespace

// Replaces any factories already held in the same slots of `screens`.
void registerPostsScreens(Screens& screens) {
  registerPostsAssets();
  // Tab 2 gets the feed in its main-tab style; makeContestFeedVC builds the same class in the
  // contest style.
  screens.tabs[kFeedTab] = [] {
    return std::make_shared<MyVrellVC>(MyVrellVCStyle::liveInMainTabBC);
  };
  screens.userPostTable = [](const std::string& postID) {
    return std::make_shared<UserPostTableVC>(postID);
  };
  // A user's posts, a post's comments, a hashtag's posts, a finished live stream.
  screens.makeUserPostTableVC = [](const std::string& userID) {
    return std::make_shared<UserPostTableVC>(userID, UserType::tavlinUser);
  };
  // raisingKeyboard sets shouldShowEditModeOnFirstAppear on the new comment screen.
  screens.makeCommentVC = [](std::shared_ptr<Post> post, bool raisingKeyboard) {
    auto comments = std::make_shared<CommentVC>(std::move(post));
    comments->shouldShowEditModeOnFirstAppear = raisingKeyboard;
    return comments;
  };
  screens.makeHashtagPostVC = [](const std::string& hashtag) {
    return std::make_shared<HashtagPostVC>(hashtag);
  };
  // The stream is copied into the player here, before its view loads, which is when VideoPlayerVC
  // reads it to fill the overlay.
  screens.makeVideoPlayerVC = [](const std::string& videoUrlString, const LiveStream& stream) {
    auto player = std::make_shared<VideoPlayerVC>(videoUrlString);
    player->liveStream = stream;
    return player;
  };
  screens.makeContestFeedVC = [] {
    return std::make_shared<MyVrellVC>(MyVrellVCStyle::contestNoSubmission);
  };
  screens.makeNewPostVC = [] { return std::make_shared<NewPostVC>(); };
  // The post editors: a lookbook posted, and a post written or changed.
  screens.makeEditPostVCForFolio = [](std::shared_ptr<FolioItem> folio) {
    return std::make_shared<EditPostVC>(std::move(folio));
  };
  screens.makeFolioPostEditor = [](std::shared_ptr<FolioItem> folio) {
    return std::make_shared<EditPostVC>(std::move(folio));
  };
  screens.makeEditPostVC = [](std::shared_ptr<Post> post, bool isInEditMode) {
    return std::make_shared<EditPostVC>(std::move(post), isInEditMode);
  };
  // In view style the two callbacks are dropped, so only an editable prompt can report a delete or
  // a save.
  screens.showImageTagPrompt = [](std::shared_ptr<PostImageTag> tag, bool editable,
                                  std::function<void()> deleted, std::function<void()> saved) {
    auto prompt =
        EditTagAlertView::fromNib(std::move(tag), editable ? EditTagAlertView::AlertStyle::edit
                                                           : EditTagAlertView::AlertStyle::view);
    if (editable) {
      prompt->deleteCompletion = std::move(deleted);
      prompt->saveCompletion = std::move(saved);
    }
    prompt->show();
  };
  // When no feed is current, the refreshed list is dropped.
  LiveStreamService::didRefreshLiveStreams = [](const std::vector<LiveStream>& streams) {
    if (currentMyVrellVC)
      currentMyVrellVC->setLiveStreamList(streams);
  };
}

}  // namespace tavlin
