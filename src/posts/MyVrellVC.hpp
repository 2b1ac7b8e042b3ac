#pragma once
// The post feed: the "Feed" tab's list of posts (and the contest's), newest first, with
// pull-to-refresh and further pages as the person scrolls, a button that starts a new post and
// a first-use overlay. It carries out every tap of its rows (PostRowDelegate), keeps its list
// current when posts are deleted or changed elsewhere, and takes the posts the editor publishes.
// currentMyVrellVC and currentContestMyVrellVC hold the last feed of the tab and of the contest
// whose view loaded; sign-out drops both. A first page that could not be had, with no post to
// show, says so in one line and is asked for again when the feed appears again, is pulled down or
// the app becomes active again; a feed with no post says that.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LoadMoreFooter.hpp"
#include "platform/ui/RefreshControl.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/LiveStream.hpp"
#include "src/model/Post.hpp"
#include "src/posts/LiveStreamTableCell.hpp"
#include "src/posts/PostFeedActions.hpp"
#include "src/posts/PostRowDelegate.hpp"
#include "src/ui/EmptyStateLine.hpp"

namespace tavlin {

enum class MyVrellVCStyle : int {
  liveInMainTabBC = 0,
  contestSubmission = 1,
  contestNoSubmission = 2
};

class MyVrellVC : public kit::ViewController,
                  public kit::TableViewDataSource,
                  public kit::TableViewDelegate,
                  public LiveStreamTableCellDelegate,
                  private kelbrin::DisposeLog<MyVrellVC> {
 public:
  static constexpr char kTitle[] = "Feed";
  static constexpr char kTableIdentifier[] = "MyVrellVC.table";
  static constexpr char kMenuIdentifier[] = "MyVrellVC.menu";
  static constexpr char kAddPostIdentifier[] = "MyVrellVC.addPost";
  static constexpr char kOverlayIdentifier[] = "MyVrellVC.newVrellJourneyOverlay";
  static constexpr char kPointRightIdentifier[] = "MyVrellVC.pointRightImage";
  static constexpr char kHintIdentifier[] = "MyVrellVC.hint";
  static constexpr char kHintText[] = "Share your style: tap + to post";
  static constexpr char kListLineIdentifier[] = "MyVrellVC.listLine";
  static constexpr char kNoPostsText[] = "No posts yet";
  static constexpr char kFailureText[] =
      "Unable to get posts at the moment, please make sure you have internet connection and try "
      "later";
  static constexpr char kSignedOutTitle[] = "You are not signed in";
  static constexpr char kSignedOutMessage[] = "Please sign into your account to do more.";
  // A first page with more posts than this turns paging on.
  static constexpr std::size_t kPagingThreshold = 10;
  static constexpr double kEstimatedRowHeight = 480;
  static constexpr double kRefreshTrigger = 80;
  static constexpr double kBarHeight = 44;

  explicit MyVrellVC(MyVrellVCStyle style = MyVrellVCStyle::liveInMainTabBC);
  ~MyVrellVC() override;
  static std::optional<MyVrellVCStyle> styleFromRaw(int raw);

  MyVrellVCStyle style() const { return style_; }
  const std::vector<std::shared_ptr<Post>>& posts() const { return posts_; }
  const std::vector<LiveStream>& liveStreamList() const { return liveStreamList_; }
  // Takes the live-stream service's list and reloads the table.
  void setLiveStreamList(std::vector<LiveStream> list);
  bool loadMorePostsIsLocked() const { return loadMorePostsIsLocked_; }
  bool refreshAllPostsIsLocked() const { return refreshAllPostsIsLocked_; }
  // How many posts the service has sent for the pages held: the offset of the next page.
  int pageOffset() const { return pageOffset_; }

  // Inserts one post at its place by time, newest first; an already listed post is skipped.
  void add(const std::shared_ptr<Post>& feedPost);
  // A post the person just published: inserted as add does, and the feed scrolls to show it
  // from its top, wherever the person had scrolled to.
  void addPublished(const std::shared_ptr<Post>& post);
  void update(const std::shared_ptr<Post>& feedPost);
  void removeFeedPost(const std::string& postID);
  void refreshAllPosts();
  void loadMorePosts();
  // The rows' actions, for the live-stream strip and tests.
  PostFeedActions& actions() { return rows_->actions(); }

  const std::shared_ptr<kit::TableView>& feedTableView() const { return feedTableView_; }
  const std::shared_ptr<kit::Button>& menuButton() const { return menuButton_; }
  const std::shared_ptr<kit::Button>& addPostButton() const { return addPostButton_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::View>& newVrellJourneyOverlay() const { return overlay_; }
  const std::shared_ptr<kit::ImageView>& pointRightImage() const { return pointRightImage_; }
  const std::shared_ptr<kit::Label>& hintLabel() const { return hintLabel_; }
  const std::shared_ptr<kit::RefreshControl>& refreshControl() const { return refreshControl_; }
  const std::shared_ptr<kit::LoadMoreFooter>& loadMoreFooter() const { return loadMoreFooter_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  void menuButtonTapped(kit::Button& sender);
  void addPostButtonTapped(kit::Button& sender);
  void newVrellJourneyOverlayTapped(kit::TapGestureRecognizer& recognizer);

  // LiveStreamTableCellDelegate: a finished stream's recording, and the title given for going
  // live (an empty one is refused).
  void playLiveStream(const LiveStream& liveStream) override;
  void goLive(const std::string& title) override;

  // kit::TableViewDataSource
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  // kit::TableViewDelegate
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  void willDisplayCell(kit::TableView& tableView,
                       kit::TableViewCell& cell,
                       const kit::IndexPath& path) override;
  void didEndDisplayingCell(kit::TableView& tableView,
                            kit::TableViewCell& cell,
                            const kit::IndexPath& path) override;

 private:
  // The steps of viewDidLoad, in its order.
  void setUpRowActions();
  void setUpNavBar();
  void setUpFeedTable();
  void setUpNewVrellJourneyOverlay();
  void applyStyle();
  void startFeed();
  void observeChanges();
  void connectControls();
  // Lays out the first-use hint: the arrow at `arrowTop`, its words under the bar.
  void placeHint(double arrowTop);
  using PageHandler = std::function<void(bool success, std::vector<std::shared_ptr<Post>>)>;
  void requestPage(int offset, PageHandler handler);
  void firstPageDidLoad(bool success, std::vector<std::shared_ptr<Post>> posts);
  void refreshDidLoad(bool success, std::vector<std::shared_ptr<Post>> posts);
  // The list's line once a first page or a refresh has answered.
  void showListLine(bool success);
  void nextPageDidLoad(std::vector<std::shared_ptr<Post>> posts);
  void notifyTableView(const char* name);
  static bool passesLookbookRule(const Post& post);

  // Who a post is for the list: its identifier and its author's (none apart from an empty one).
  static std::string listedKey(const Post& post);
  // Keeps listed_ in step when a post joins or leaves posts_.
  void didList(const Post& post);
  void didUnlist(const Post& post);

  MyVrellVCStyle style_;
  std::vector<std::shared_ptr<Post>> posts_;
  // How many of posts_ each key stands for, so that a post arriving is checked against the list
  // at once, whatever its length.
  std::unordered_map<std::string, std::size_t> listed_;
  std::vector<LiveStream> liveStreamList_;
  bool firstDidView_ = false;
  bool loadMorePostsIsLocked_ = false;
  bool refreshAllPostsIsLocked_ = false;
  int pageOffset_ = 0;
  double pointRightImageTop_ = 0;
  std::shared_ptr<kit::View> navBar_;
  std::shared_ptr<kit::Button> menuButton_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> addPostButton_;
  std::shared_ptr<kit::TableView> feedTableView_;
  std::shared_ptr<kit::View> overlay_;
  std::shared_ptr<kit::ImageView> overlayAddImage_;
  std::shared_ptr<kit::ImageView> pointRightImage_;
  std::shared_ptr<kit::Label> hintLabel_;
  std::shared_ptr<kit::RefreshControl> refreshControl_;
  std::shared_ptr<kit::LoadMoreFooter> loadMoreFooter_;
  EmptyStateLine listLine_;
  std::shared_ptr<PostRowDelegate> rows_;
  std::vector<kit::ObserverToken> observers_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

extern std::shared_ptr<MyVrellVC> currentMyVrellVC;
extern std::shared_ptr<MyVrellVC> currentContestMyVrellVC;

}  // namespace tavlin
