#include "src/posts/PostsScreens.hpp"

#include "src/api/LiveStreamService.hpp"
#include "src/app/ShellScreens.hpp"
#include "src/posts/EditPostVC.hpp"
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
  LiveStreamService::didRefreshLiveStreams = [](const std::vector<LiveStream>& streams) {
    if (currentMyVrellVC)
      currentMyVrellVC->setLiveStreamList(streams);
  };
}

}  // namespace tavlin
