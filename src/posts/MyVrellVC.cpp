/*
 * A feed screen of posts plus the live-stream strip, in one of the styles styleFromRaw yields. The
 * main-tab style shows a menu button; the others show a back chevron, and contestSubmission asks
 * PostService for the user's own feed. viewDidLoad builds the screen in a fixed order because each
 * step uses views made by earlier ones. posts_ is kept in timestamp order, and listed_ counts
 * author-and-ID keys so add drops duplicates. The first page, refreshes and next pages all go
 * through requestPage, and two lock flags keep a refresh and a next page from running together.
 * Notifications keep posts_ in step with edits, deletions and blocks made elsewhere.
 */
#include "src/posts/MyVrellVC.hpp"

#include <algorithm>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/ArrayHelpers.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/LiveStreamService.hpp"
#include "src/api/PostService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/posts/NewPostVC.hpp"
#include "src/posts/PostList.hpp"
#include "src/posts/PostRowActions.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/FirstUseHint.hpp"
#include "src/ui/KelbrinRefreshHeaderAnimator.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

// The last main-tab feed whose style was applied; applyStyle sets it and the registered reset
// clears it.
std::shared_ptr<MyVrellVC> currentMyVrellVC;
std::shared_ptr<MyVrellVC> currentContestMyVrellVC;

namespace {

// The closure given to registerReset drops both global references.
const bool registered = kit::registerReset([] {
  currentMyVrellVC.reset();
  currentContestMyVrellVC.reset();
});

using kelbrin::Log;

}  // namespace

std::optional<MyVrellVCStyle> MyVrellVC::styleFromRaw(int raw) {
  // Only raw values 0, 1 and 2 give a style; −1 or 3, for example, give nullopt.
  if (raw < 0 || raw > 2)
    return std::nullopt;
  return static_cast<MyVrellVCStyle>(raw);
}

MyVrellVC::MyVrellVC(MyVrellVCStyle style)
    : style_(style), liveStreamList_{LiveStreamService::goLiveRow()} {}

MyVrellVC::~MyVrellVC() = default;

void MyVrellVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void MyVrellVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  (void)registered;
  // Order matters: setUpFeedTable reads navBar_'s frame, the overlay is placed against
  // addPostButton_, applyStyle touches navBar_, overlay_ and menuButton_, startFeed relies on
  // rows_ for cells, and connectControls needs overlay_.
  setUpRowActions();
  setUpNavBar();
  setUpFeedTable();
  setUpNewVrellJourneyOverlay();
  applyStyle();
  startFeed();
  observeChanges();
  connectControls();
}

// The rows' taps, carried out for this feed.
void MyVrellVC::setUpRowActions() {
  auto self = sharedAs<MyVrellVC>();
  // The host's closures hold the feed weakly, so rows_, owned by the feed, makes no cycle with it;
  // once the feed is gone, holdsPost and isLoadingMore answer false.
  std::weak_ptr<MyVrellVC> weak = self;
  rows_ = PostRowDelegate::make(PostFeedActions::Host{
      .screen = self,
      .holdsPost =
          [weak](const std::string& id) {
            auto feed = weak.lock();
            return feed && std::any_of(feed->posts_.begin(), feed->posts_.end(),
                                       [&](const auto& post) { return post->id == id; });
          },
      .isLoadingMore =
          [weak] {
            auto feed = weak.lock();
            return feed && feed->loadMorePostsIsLocked_;
          },
      .didBlockUser =
          [weak](bool success) {
            // Only a successful block refreshes; a failed one leaves the list as it is.
            if (auto feed = weak.lock(); feed && success)
              feed->refreshAllPosts();
          },
  });
}

// The bar under the status bar: menu (or back), the title, and the new-post button.
void MyVrellVC::setUpNavBar() {
  const double width = view()->bounds().size.width;
  // The bar's height includes the status bar, and every control on it starts at y =
  // statusBarHeight.
  navBar_ = std::make_shared<kit::View>(kit::Rect{0, 0, width, statusBarHeight + kBarHeight});
  navBar_->setBackgroundColor(kit::Color::white());
  menuButton_ = std::make_shared<kit::Button>(kit::Rect{4, statusBarHeight, 44, kBarHeight});
  menuButton_->accessibilityIdentifier = kMenuIdentifier;
  BarControls::showMenu(*menuButton_);
  titleLabel_ =
      std::make_shared<kit::Label>(kit::Rect{60, statusBarHeight, width - 120, kBarHeight});
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  titleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 18));
  addPostButton_ =
      std::make_shared<kit::Button>(kit::Rect{width - 48, statusBarHeight, 44, kBarHeight});
  addPostButton_->accessibilityIdentifier = kAddPostIdentifier;
  BarControls::showAdd(*addPostButton_);
  addPostButton_->titleLabel()->setFont(kit::Font::systemFont(28));
  for (const auto& view :
       std::initializer_list<std::shared_ptr<kit::View>>{menuButton_, titleLabel_, addPostButton_})
    navBar_->addSubview(view);
}

// The list fills the screen below the bar; the bar lies over it.
void MyVrellVC::setUpFeedTable() {
  kit::View& root = *view();
  const double width = root.bounds().size.width;
  // The table starts at the bar's lower edge and takes the rest of the height.
  const double top = navBar_->frame().maxY();
  feedTableView_ =
      std::make_shared<kit::TableView>(kit::Rect{0, top, width, root.bounds().size.height - top});
  feedTableView_->accessibilityIdentifier = kTableIdentifier;
  feedTableView_->setAutoresizingMask(kit::AutoresizingMask::flexibleHeight |
                                      kit::AutoresizingMask::flexibleWidth);
  feedTableView_->separatorStyleNone = true;
  root.addSubview(feedTableView_);
  // Added after the table so the bar, and the shadow applyStyle gives it, draw over the rows.
  root.addSubview(navBar_);
}

// The first-use hint, in the look every first-use hint has, pointing at the add button.
void MyVrellVC::setUpNewVrellJourneyOverlay() {
  kit::View& root = *view();
  overlay_ = std::make_shared<kit::View>(root.bounds());
  overlay_->accessibilityIdentifier = kOverlayIdentifier;
  // The cover darkens the bar, so the plus it talks about is shown again on it, bright, over the
  // add button, with the arrow pointing at it from its left.
  BarControls::registerPictures();
  overlayAddImage_ =
      std::make_shared<kit::ImageView>(kit::Image::named(BarControls::kAddLightName));
  overlayAddImage_->setContentMode(kit::ContentMode::center);
  overlay_->addSubview(overlayAddImage_);
  pointRightImage_ = std::make_shared<kit::ImageView>(kit::Image::named(BarControls::kPointerName));
  pointRightImage_->accessibilityIdentifier = kPointRightIdentifier;
  pointRightImage_->setContentMode(kit::ContentMode::right);
  pointRightImage_->setTintColor(kit::Color::white());
  overlay_->addSubview(pointRightImage_);
  hintLabel_ = FirstUseHint::makeText(kHintText, kit::TextAlignment::center);
  hintLabel_->accessibilityIdentifier = kHintIdentifier;
  overlay_->addSubview(hintLabel_);
  // Placed once with arrow top 0 so the parts have frames at once; viewDidAppear places them again
  // lower down.
  placeHint(0);
  root.addSubview(overlay_);
}

// The bar's shadow, the overlay shown on first use only, the back chevron of the contest's uses,
// this screen as the last feed of its kind (currentMyVrellVC or currentContestMyVrellVC), and the
// title.
void MyVrellVC::applyStyle() {
  kelbrin::UIUtil::addShadowTo(*navBar_, std::nullopt, kelbrin::ShadowPosition::bottom,
                               UIUtil::screenSide(), 4, kit::Color::black());
  // The cover is always built, but it is opaque only while AppUtil::shouldShowNewVrellJourney
  // holds.
  overlay_->setAlpha(AppUtil::shouldShowNewVrellJourney() ? 1 : 0);
  // Both non-main styles get the back chevron, which menuButtonTapped answers by going back, and
  // both become currentContestMyVrellVC.
  if (style_ != MyVrellVCStyle::liveInMainTabBC) {
    BarControls::showBack(*menuButton_);
    currentContestMyVrellVC = sharedAs<MyVrellVC>();
  } else {
    currentMyVrellVC = sharedAs<MyVrellVC>();
  }
  titleLabel_->setTextColor(accentColor);
  titleLabel_->setText(kTitle);
}

// The list's rows, pull-to-refresh and line, the first page asked for and the live streams.
void MyVrellVC::startFeed() {
  auto self = sharedAs<MyVrellVC>();
  feedTableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  feedTableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  // Locked until the first page answers, so a pull, a notification or viewWillAppear cannot ask
  // for page 0 a second time; firstPageDidLoad unlocks.
  refreshAllPostsIsLocked_ = true;
  auto animator = KelbrinRefreshHeaderAnimator::make();
  animator->setTrigger(kRefreshTrigger);
  // A pull refreshes the live streams and then the posts; while a request is running,
  // refreshAllPosts only ends the spinner.
  refreshControl_ = kit::RefreshControl::add(*feedTableView_, animator, replies_.wrap([this] {
    LiveStreamService::refreshLiveStreams();
    refreshAllPosts();
  }));
  feedTableView_->setTableFooterView(std::make_shared<kit::View>());
  listLine_.attach(*feedTableView_, kNoPostsText, kListLineIdentifier);
  requestPage(0, replies_.wrap([this](bool success, std::vector<std::shared_ptr<Post>> posts) {
    firstPageDidLoad(success, std::move(posts));
  }));
  // Heights are automatic, which is why heightForRowAt returns nullopt.
  feedTableView_->rowHeight = kit::TableView::automaticDimension;
  feedTableView_->estimatedRowHeight = kEstimatedRowHeight;
  PostRowDelegate::registerRow(*feedTableView_);
  // The live-stream strip's row; the list has no row that shows it.
  feedTableView_->registerCell<LiveStreamTableCell>(LiveStreamTableCell::kReuseIdentifier);
  LiveStreamService::refreshLiveStreams();
}

// Posts changed or deleted elsewhere, the app going to and from the background, new settings.
void MyVrellVC::observeChanges() {
  auto& center = kit::NotificationCenter::defaultCenter();
  observers_.push_back(center.addObserver(
      NotificationName::didDeleteFolioItem, nullptr, [this](const kit::Notification& notification) {
        // Each feed post that PostList::postsOfDeletedLookbook finds for the deleted lookbook is
        // removed.
        for (const auto& postID : PostList::postsOfDeletedLookbook(posts_, notification))
          removeFeedPost(postID);
      }));
  observers_.push_back(center.addObserver(
      NotificationName::didDeletePost, nullptr, [this](const kit::Notification& notification) {
        auto post = std::dynamic_pointer_cast<Post>(notification.object);
        // A notification without a Post object is logged and ignored; the same holds for updates.
        if (!post)
          return Log::log("no post object found.", Log::Level::warning, "didDeletePost(_:)");
        removeFeedPost(post->id);
      }));
  observers_.push_back(center.addObserver(NotificationName::postTableCellDidUpdateFavorite, nullptr,
                                          [this](const kit::Notification& notification) {
                                            PostRowActions::takeOverFavorite(posts_, notification);
                                          }));
  observers_.push_back(center.addObserver(
      NotificationName::didUpdatePost, nullptr, [this](const kit::Notification& notification) {
        auto post = std::dynamic_pointer_cast<Post>(notification.object);
        if (!post)
          return Log::log("no post object found.", Log::Level::warning, "didUpdatePost(_:)");
        update(post);
      }));
  observers_.push_back(center.addObserver(
      kit::Application::didBecomeActiveNotification, nullptr, [this](const kit::Notification&) {
        // Rows hear of the reappearance only when the feed is in a window, since notifyTableView
        // checks that.
        notifyTableView(NotificationName::tableViewDidAppear);
        // Back in the app, a feed that could not be had asks again: the connection may be back.
        if (listLine_.hasFailed() && view()->window())
          refreshAllPosts();
      }));
  observers_.push_back(center.addObserver(
      kit::Application::willResignActiveNotification, nullptr, [this](const kit::Notification&) {
        notifyTableView(NotificationName::tableViewDidDisappear);
      }));
  // A block or unblock made on any screen changes whose posts and likes the feed holds; the
  // feed's own block refreshes it too, and the refresh already on its way serves both.
  observers_.push_back(center.addObserver(NotificationName::didUpdateBlockedUsers, nullptr,
                                          [this](const kit::Notification&) { refreshAllPosts(); }));
  // A settings change reloads every row, not one post.
  observers_.push_back(
      center.addObserver(NotificationName::didUpdateAppSettings, nullptr,
                         [this](const kit::Notification&) { feedTableView_->reloadData(); }));
}

// The bar's buttons and the overlay's tap.
void MyVrellVC::connectControls() {
  auto self = sharedAs<MyVrellVC>();
  menuButton_->addTarget(self, &MyVrellVC::menuButtonTapped, kit::ControlEvent::touchUpInside);
  addPostButton_->addTarget(self, &MyVrellVC::addPostButtonTapped,
                            kit::ControlEvent::touchUpInside);
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(self, &MyVrellVC::newVrellJourneyOverlayTapped);
  FirstUseHint::styleCover(*overlay_, tap);
}

// Worked example: on a 375-point-wide screen with the add button at x 327 and the view's origin at
// (0, 0) in the cover, the arrow spans x 283 to 323, ending 4 points left of the button.
void MyVrellVC::placeHint(double arrowTop) {
  // Kept so later appearances place the arrow at the same height.
  pointRightImageTop_ = arrowTop;
  // The cover may be laid over more than this screen (the tab bar too): its parts are placed
  // from where this screen's view lies in it.
  const kit::Point o = FirstUseHint::origin(*this, *overlay_);
  const kit::Rect add = addPostButton_->convertRectTo(addPostButton_->bounds(), view().get());
  overlayAddImage_->setFrame(add.offsetBy(o.x, o.y));
  pointRightImage_->setFrame({o.x + add.minX() - 44, o.y + arrowTop, 40, 24});
  // The words in the hints' column, where every hint has them.
  const double width = std::max(0.0, view()->bounds().width() - 2 * FirstUseHint::kMargin);
  const double height = hintLabel_->sizeThatFits({width, 0}).height;
  hintLabel_->setFrame(
      {o.x + FirstUseHint::kMargin, FirstUseHint::wordsTop(*overlay_), width, height});
}

void MyVrellVC::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  // A feed that failed to load tries again every time the screen comes back.
  if (listLine_.hasFailed())
    refreshAllPosts();
}

void MyVrellVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  // Over the whole window once this screen is in it, the tab bar included.
  FirstUseHint::placeOver(*this, overlay_);
  // The arrow's height is set only on the first appearance; later ones reuse pointRightImageTop_.
  if (!firstDidView_) {
    firstDidView_ = true;
    pointRightImageTop_ = statusBarHeight + 10;
  }
  placeHint(pointRightImageTop_);
  kit::NotificationCenter::defaultCenter().post(NotificationName::tableViewDidAppear,
                                                feedTableView_);
}

void MyVrellVC::viewDidDisappear(bool animated) {
  kit::ViewController::viewDidDisappear(animated);
  // The cover is taken off the window when the screen leaves, and viewDidAppear puts it back.
  FirstUseHint::takeAway(overlay_);
  kit::NotificationCenter::defaultCenter().post(NotificationName::tableViewDidDisappear,
                                                feedTableView_);
}

void MyVrellVC::notifyTableView(const char* name) {
  // Only while the view is loaded and in a window, so a feed that is off screen tells its rows
  // nothing when the app changes state.
  if (isViewLoaded() && view()->window())
    kit::NotificationCenter::defaultCenter().post(name, feedTableView_);
}

void MyVrellVC::playLiveStream(const LiveStream& liveStream) {
  actions().playLiveStream(liveStream);
}

void MyVrellVC::goLive(const std::string& title) {
  actions().goLive(title);
}

void MyVrellVC::setLiveStreamList(std::vector<LiveStream> list) {
  liveStreamList_ = std::move(list);
  // Before viewDidLoad the list is only stored, because there is no table to reload yet.
  if (feedTableView_)
    feedTableView_->reloadData();
}

// --- Pages ---

void MyVrellVC::requestPage(int offset, PageHandler handler) {
  // The service's first two arguments are dropped; the handler gets success and the posts.
  auto completion = [handler = std::move(handler)](auto, auto, bool success,
                                                   std::vector<std::shared_ptr<Post>> posts) {
    handler(success, std::move(posts));
  };
  // contestSubmission reads the user's own feed; the other styles read the general feed, both from
  // `offset`.
  if (style_ == MyVrellVCStyle::contestSubmission)
    PostService::getMyFeedPostListWith(offset, completion);
  else
    PostService::getFeedPostListWith(offset, completion);
}

bool MyVrellVC::passesLookbookRule(const Post& post) {
  // Non-lookbook posts always pass. A lookbook passes only with a non-empty id or at least one
  // cloth item; one with no folio at all is skipped and logged.
  if (post.postType != PostType::folio)
    return true;
  if (post.folio && (!post.folio->id.empty() || !post.folio->clothItems.empty()))
    return true;
  Log::log("skip adding a feed post", Log::Level::trace, "skip-feed-post");
  return false;
}

void MyVrellVC::firstPageDidLoad(bool success, std::vector<std::shared_ptr<Post>> posts) {
  refreshAllPostsIsLocked_ = false;
  // pageOffset_ counts every post the service sent, skipped ones included. For example, 20
  // received with 2 empty lookbooks gives offset 20 but 18 rows, so the next page starts after all
  // 20.
  pageOffset_ = static_cast<int>(posts.size());
  for (const auto& post : posts)
    if (post && passesLookbookRule(*post))
      add(post);
  // The load-more footer is added once, and only when the first page holds more than
  // kPagingThreshold posts.
  if (posts.size() > kPagingThreshold && !loadMoreFooter_) {
    loadMoreFooter_ =
        kit::LoadMoreFooter::add(*feedTableView_, replies_.wrap([this] { loadMorePosts(); }));
    loadMoreFooter_->setNoMoreDataDescription("");
  }
  showListLine(success);
}

void MyVrellVC::showListLine(bool success) {
  // Posts already shown stay; with none, the feed says whether it could not load or is empty.
  // Signed out, nothing is asked of the service: the feed is empty, not failed.
  if (!success && posts_.empty() && currentUser)
    listLine_.failed(kFailureText);
  else
    listLine_.loaded(posts_.size());
}

void MyVrellVC::refreshAllPosts() {
  // A refresh asked for while any request is running only stops the spinner; for example, a pull
  // made during a next-page load does nothing more.
  if (refreshAllPostsIsLocked_ || loadMorePostsIsLocked_) {
    if (refreshControl_)
      refreshControl_->endRefreshing();
    return;
  }
  refreshAllPostsIsLocked_ = true;
  // With no rows shown, the empty-or-failed line is hidden while the request runs.
  if (posts_.empty())
    listLine_.hide();
  requestPage(0, replies_.wrap([this](bool success, std::vector<std::shared_ptr<Post>> posts) {
    refreshDidLoad(success, std::move(posts));
  }));
}

void MyVrellVC::refreshDidLoad(bool success, std::vector<std::shared_ptr<Post>> posts) {
  refreshAllPostsIsLocked_ = false;
  if (refreshControl_)
    refreshControl_->endRefreshing();
  // Paging that had reached its end may go on again after a refresh.
  if (loadMoreFooter_)
    loadMoreFooter_->resetNoMoreData();
  // An empty reply keeps the rows already shown; the line reports failure only when there are
  // none.
  if (posts.empty()) {
    showListLine(success);
    return;
  }
  // Null posts are dropped before pageOffset_ is counted, and the reply replaces the list as a
  // whole.
  std::erase(posts, nullptr);
  pageOffset_ = static_cast<int>(posts.size());
  posts_ = std::move(posts);
  // listed_ is rebuilt from the new list, so keys of posts no longer shown do not block a later
  // add.
  listed_.clear();
  for (const auto& post : posts_)
    didList(*post);
  feedTableView_->reloadData();
  listLine_.loaded(posts_.size());
}

void MyVrellVC::loadMorePosts() {
  if (loadMorePostsIsLocked_)
    return;
  // A refresh on its way replaces the list, so a next page asked for now would land under rows
  // that are no longer shown; the footer asks again once the refreshed list is there.
  if (refreshAllPostsIsLocked_) {
    if (loadMoreFooter_)
      loadMoreFooter_->stopLoading();
    return;
  }
  loadMorePostsIsLocked_ = true;
  // The next page starts after the posts the service sent, whatever the list shows meanwhile.
  requestPage(pageOffset_, replies_.wrap([this](bool, std::vector<std::shared_ptr<Post>> posts) {
    nextPageDidLoad(std::move(posts));
  }));
}

void MyVrellVC::nextPageDidLoad(std::vector<std::shared_ptr<Post>> posts) {
  // Advanced by everything received, null or skipped posts included.
  pageOffset_ += static_cast<int>(posts.size());
  bool added = false;
  for (const auto& post : posts) {
    if (post && passesLookbookRule(*post)) {
      add(post);
      added = true;
    }
  }
  if (loadMoreFooter_) {
    // added becomes true once any post passes the lookbook rule, even if add then drops it as a
    // duplicate. A page with none, an empty one for example, ends paging until a refresh resets
    // it.
    if (added)
      loadMoreFooter_->stopLoading();
    else
      loadMoreFooter_->noticeNoMoreData();
  }
  // Unlocked only after the rows are in, so a refresh cannot start halfway through.
  loadMorePostsIsLocked_ = false;
}

// --- The list ---

std::string MyVrellVC::listedKey(const Post& post) {
  // The author's identifier first, marked present or not, so that no two pairs share a key.
  std::string key = post.byUserID ? "+" + *post.byUserID : "-";
  // Example: author "ab" and post "c" give "+ab\nc", and a post "c" with no author gives "-\nc".
  key += '\n';
  key += post.id;
  return key;
}

void MyVrellVC::didList(const Post& post) {
  // A count rather than a flag, because a refreshed list can hold the same key twice; didUnlist
  // erases the key at zero.
  ++listed_[listedKey(post)];
}

void MyVrellVC::didUnlist(const Post& post) {
  const auto found = listed_.find(listedKey(post));
  // Unknown keys are ignored; the entry goes only when its count reaches zero, and only then does
  // add accept that key again.
  if (found != listed_.end() && --found->second == 0)
    listed_.erase(found);
}

void MyVrellVC::add(const std::shared_ptr<Post>& feedPost) {
  if (!feedPost)
    return;
  // A post with the same author and ID as a listed one is dropped with a warning.
  if (listed_.contains(listedKey(*feedPost))) {
    Log::log("post existed", Log::Level::warning, "add(feedPost:)");
    return;
  }
  // Larger timestamps come first; a missing timestamp counts as 0, so such posts sort after every
  // post with a positive timestamp.
  const auto index = kelbrin::insertionIndexOf(
      posts_, feedPost, [](const std::shared_ptr<Post>& a, const std::shared_ptr<Post>& b) {
        return a->timestamp.value_or(0) > b->timestamp.value_or(0);
      });
  posts_.insert(posts_.begin() + static_cast<std::ptrdiff_t>(index), feedPost);
  didList(*feedPost);
  if (feedTableView_)
    feedTableView_->insertRows({{0, static_cast<int>(index)}}, kit::TableView::RowAnimation::none);
  listLine_.rowsChanged(posts_.size());
}

void MyVrellVC::addPublished(const std::shared_ptr<Post>& post) {
  if (!post)
    return;
  add(post);
  if (!feedTableView_)
    return;
  // Found by pointer, so if add dropped this object as a duplicate the screen does not scroll.
  const auto found = std::find(posts_.begin(), posts_.end(), post);
  if (found == posts_.end())
    return;
  // Laid out first so the table knows the new row's place before scrolling it to the top.
  view()->layoutIfNeeded();
  feedTableView_->scrollToRow({0, static_cast<int>(found - posts_.begin())},
                              kit::TableView::ScrollPosition::top, false);
}

void MyVrellVC::update(const std::shared_ptr<Post>& feedPost) {
  for (std::size_t row = 0; row < posts_.size(); ++row) {
    // Matches by ID alone and replaces only the first match; a post not in the list is never
    // added. The listed_ key moves from the old copy to the new one, whose author may differ.
    if (posts_[row]->id == feedPost->id) {
      didUnlist(*posts_[row]);
      posts_[row] = feedPost;
      didList(*feedPost);
      feedTableView_->reloadRows({{0, static_cast<int>(row)}}, kit::TableView::RowAnimation::none);
      return;
    }
  }
}

void MyVrellVC::removeFeedPost(const std::string& postID) {
  for (std::size_t row = 0; row < posts_.size(); ++row) {
    // Only the first post with this ID is removed, along with its row and its listed_ count.
    if (posts_[row]->id == postID) {
      didUnlist(*posts_[row]);
      posts_.erase(posts_.begin() + static_cast<std::ptrdiff_t>(row));
      feedTableView_->deleteRows({{0, static_cast<int>(row)}},
                                 kit::TableView::RowAnimation::automatic);
      listLine_.rowsChanged(posts_.size());
      return;
    }
  }
}

int MyVrellVC::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(posts_.size());
}

std::shared_ptr<kit::TableViewCell> MyVrellVC::cellForRowAt(kit::TableView&,
                                                            const kit::IndexPath& path) {
  // The last argument tells rows_ whether this is the contest submission feed.
  return rows_->row(feedTableView_, path, posts_[static_cast<std::size_t>(path.row)],
                    style_ == MyVrellVCStyle::contestSubmission);
}

std::optional<double> MyVrellVC::heightForRowAt(kit::TableView&, const kit::IndexPath&) {
  return std::nullopt;
}

void MyVrellVC::willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath&) {
  // Display events go to the shared row handling, which manages each row's playing media.
  PostRowDelegate::rowWillDisplay(cell);
}

void MyVrellVC::didEndDisplayingCell(kit::TableView&,
                                     kit::TableViewCell& cell,
                                     const kit::IndexPath&) {
  PostRowDelegate::rowDidEndDisplaying(cell);
}

// --- Buttons ---

void MyVrellVC::menuButtonTapped(kit::Button&) {
  view()->endEditing(true);
  // The non-main styles go back; the main feed opens the left drawer, and only when no drawer side
  // is open.
  if (style_ != MyVrellVCStyle::liveInMainTabBC) {
    goBack(*this, true);
    return;
  }
  auto drawer = kit::DrawerController::drawerOf(*this);
  if (drawer && drawer->openedSide() == kit::DrawerSide::none)
    drawer->open(kit::DrawerSide::left, true);
}

void MyVrellVC::addPostButtonTapped(kit::Button&) {
  // Signed out, an alert replaces the post editor.
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(kSignedOutTitle, kSignedOutMessage, this);
    return;
  }
  // The editor is presented full screen inside its own navigation stack with the bar hidden.
  auto stack = std::make_shared<kit::NavigationController>(std::make_shared<NewPostVC>());
  stack->setNavigationBarHidden(true, false);
  stack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  present(stack, true);
}

void MyVrellVC::newVrellJourneyOverlayTapped(kit::TapGestureRecognizer& recognizer) {
  // Only a finished tap counts.
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  kelbrin::UIUtil::hide(true, *overlay_, 0.3, true);
  // The cover fades over 0.3 seconds, and false is stored under "kShouldShowNewVrellJourney".
  AppUtil::userDefaults().set(false, "kShouldShowNewVrellJourney");
}

}  // namespace tavlin
