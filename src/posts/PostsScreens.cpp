#include "src/posts/PostsScreens.hpp"

#include "src/api/LiveStreamService.hpp"
#include "src/app/ShellScreens.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/posts/EditPostVC.hpp"
#include "src/posts/EditTagAlertView.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/ui/ScreenSeams.hpp"

namespace tavlin {

namespace {

// The main tab bar's "Feed" tab.
constexpr int kFeedTab = 2;

}  // namespace

void registerPostsScreens() {
  ShellScreens::shared().tabs[kFeedTab] = [] {
    return std::make_shared<MyVrellVC>(MyVrellVCStyle::liveInMainTabBC);
  };
  ScreenSeams::shared().makeFolioPostEditor = [](std::shared_ptr<FolioItem> folio) {
    return std::make_shared<EditPostVC>(std::move(folio));
  };
  ScreenSeams::shared().makeEditPostVC = [](std::shared_ptr<Post> post, bool isInEditMode) {
    return std::make_shared<EditPostVC>(std::move(post), isInEditMode);
  };
  ScreenSeams::shared().addPostToHomeFeed = [](std::shared_ptr<Post> post) {
    if (currentFeedVC)
      currentFeedVC->add(post);
  };
  ScreenSeams::shared().showImageTagPrompt = [](std::shared_ptr<PostImageTag> tag, bool editable,
                                                std::function<void()> deleted,
                                                std::function<void()> saved) {
    auto prompt = EditTagAlertView::fromNib(
        std::move(tag), editable ? EditTagAlertView::AlertStyle::edit
                                 : EditTagAlertView::AlertStyle::view);
    if (editable) {
      prompt->deleteCompletion = std::move(deleted);
      prompt->saveCompletion = std::move(saved);
    }
    prompt->show();
  };
  LiveStreamService::didRefreshLiveStreams = [](const std::vector<LiveStream>& streams) {
    if (currentMyVrellVC)
      currentMyVrellVC->setLiveStreamList(streams);
  };
}

}  // namespace tavlin
