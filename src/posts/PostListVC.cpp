/*
 * Builds the screen that post lists share: a root view, a title bar, and a table whose rows a
 * PostRowDelegate draws from the PostList in list_. Every change to the posts goes through list_
 * first, and only the index it answers is inserted, deleted or reloaded in the table, after which
 * the empty-state line is told the new count. App-wide notifications remove posts whose post or
 * lookbook was deleted, copy settled likes onto listed posts, and tell the rows' videos when the
 * table comes into or leaves sight. viewDidLoad ends with loadFirstPage, so a subclass loads only
 * once the table, its data source and the observers are in place.
 */
#include "src/posts/PostListVC.hpp"

#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Screen.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/posts/PostRowActions.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/KelbrinRefreshHeaderAnimator.hpp"

namespace tavlin {

using kelbrin::Log;

void PostListVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void PostListVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  kit::View& root = *view();
  auto self = sharedAs<PostListVC>();
  titleBar_.emplace(root, listTitle(), className());
  titleBar_->titleLabel->setTextColor(titleColor());
  titleBar_->backButton->addTarget(self, &PostListVC::backButtonTapped,
                                   kit::ControlEvent::touchUpInside);

  // The table starts under the title bar and takes the rest of the height, and its autoresizing
  // mask keeps it filling the root. With a root 800 high and a bar ending at 64, the table sits at
  // 64 and is 736 high.
  const double top = titleBar_->bottom();
  const kit::Size size = root.bounds().size;
  postTableView_ =
      std::make_shared<kit::TableView>(kit::Rect{0, top, size.width, size.height - top});
  postTableView_->accessibilityIdentifier = className() + ".table";
  postTableView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                      kit::AutoresizingMask::flexibleHeight);
  postTableView_->setTableFooterView(std::make_shared<kit::View>());
  postTableView_->separatorStyleNone = true;
  postTableView_->rowHeight = kit::TableView::automaticDimension;
  postTableView_->estimatedRowHeight = kEstimatedRowHeight;
  PostRowDelegate::registerRow(*postTableView_);
  // The host's closures hold only a weak pointer, so the row delegate the screen owns through
  // rows_ does not keep the screen alive; once the screen is gone, holdsPost answers false and a
  // block answer is dropped.
  std::weak_ptr<PostListVC> weak = self;
  rows_ = PostRowDelegate::make(PostFeedActions::Host{
      .screen = self,
      .holdsPost =
          [weak](const std::string& postID) {
            auto list = weak.lock();
            return list && list->list_.holds(postID);
          },
      .isLoadingMore = nullptr,
      .didBlockUser =
          [weak](bool success) {
            if (auto list = weak.lock())
              list->didBlockUser(success);
          },
  });
  // Inserted at index 0 so the table lies beneath the title bar already on the root.
  root.insertSubview(postTableView_, 0);
  postTableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  postTableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));

  auto& center = kit::NotificationCenter::defaultCenter();
  observers_.push_back(center.addObserver(
      kit::Application::didBecomeActiveNotification, nullptr,
      [this](const kit::Notification& notification) { appDidBecomeActive(notification); }));
  observers_.push_back(center.addObserver(
      kit::Application::willResignActiveNotification, nullptr,
      [this](const kit::Notification& notification) { appWillResignActive(notification); }));
  observers_.push_back(center.addObserver(
      NotificationName::didDeletePost, nullptr,
      [this](const kit::Notification& notification) { didDeletePost(notification); }));
  observers_.push_back(center.addObserver(
      NotificationName::didDeleteFolioItem, nullptr, [this](const kit::Notification& notification) {
        // The ids come back as their own vector, so removing each from list_ does not disturb the
        // loop.
        for (const auto& postID : PostList::postsOfDeletedLookbook(list_.posts(), notification))
          removeFeedPost(postID);
      }));
  observers_.push_back(center.addObserver(NotificationName::postTableCellDidUpdateFavorite, nullptr,
                                          [this](const kit::Notification& notification) {
                                            // Only posts with the settled post's id take its like
                                            // state and count; the settled object itself is left
                                            // as it is.
                                            PostRowActions::takeOverFavorite(list_.posts(),
                                                                             notification);
                                          }));
  // Attached before the first load, so the counts that load reports have a line to show or hide.
  emptyLine_.attach(*postTableView_, emptyText(), kEmptyIdentifier);
  loadFirstPage();
}

void PostListVC::addRefreshControl() {
  auto animator = KelbrinRefreshHeaderAnimator::make(kit::Rect{});
  animator->setTrigger(kRefreshTrigger);
  // The refresh control keeps this closure, so it holds the screen weakly and does nothing once
  // the screen is gone.
  std::weak_ptr<PostListVC> weak = sharedAs<PostListVC>();
  refreshControl_ = kit::RefreshControl::add(*postTableView_, animator, [weak] {
    if (auto self = weak.lock())
      self->refreshAllPosts();
  });
}

void PostListVC::endRefreshing() {
  if (refreshControl_)
    refreshControl_->endRefreshing();
}

bool PostListVC::isVisible() {
  // isViewLoaded is checked first, so a screen whose view never loaded counts as out of sight.
  return isViewLoaded() && view()->window() != nullptr;
}

void PostListVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  postVisibility(true);
}

void PostListVC::viewDidDisappear(bool animated) {
  kit::ViewController::viewDidDisappear(animated);
  postVisibility(false);
}

void PostListVC::appDidBecomeActive(const kit::Notification&) {
  // Only a screen in a window tells its rows; a hidden screen already told them through
  // viewDidDisappear.
  if (isVisible())
    postVisibility(true);
}

void PostListVC::appWillResignActive(const kit::Notification&) {
  if (isVisible())
    postVisibility(false);
}

void PostListVC::postVisibility(bool appeared) {
  // Before viewDidLoad there is no table to name, so nothing is posted.
  if (!postTableView_)
    return;
  kit::NotificationCenter::defaultCenter().post(
      appeared ? NotificationName::tableViewDidAppear : NotificationName::tableViewDidDisappear,
      postTableView_);
}

void PostListVC::backButtonTapped(kit::Button&) {
  goBack(*this, true);
}

void PostListVC::add(const std::shared_ptr<Post>& feedPost) {
  // list_.add answers none for a post already listed, and then no row is inserted; the empty line
  // is told the count either way.
  const auto index = list_.add(feedPost);
  if (index && postTableView_)
    postTableView_->insertRows({kit::IndexPath{0, static_cast<int>(*index)}},
                               kit::TableView::RowAnimation::none);
  emptyLine_.rowsChanged(list_.posts().size());
}

void PostListVC::removeFeedPost(const std::string& postID) {
  const auto index = list_.remove(postID);
  if (index && postTableView_)
    postTableView_->deleteRows({kit::IndexPath{0, static_cast<int>(*index)}},
                               kit::TableView::RowAnimation::automatic);
  emptyLine_.rowsChanged(list_.posts().size());
}

void PostListVC::update(const std::shared_ptr<Post>& feedPost) {
  // An update keeps the count, so the empty line is not told.
  const auto index = list_.update(feedPost);
  if (index && postTableView_)
    postTableView_->reloadRows({kit::IndexPath{0, static_cast<int>(*index)}},
                               kit::TableView::RowAnimation::none);
}

std::size_t PostListVC::addPage(const std::vector<std::shared_ptr<Post>>& page) {
  // Counts the non-null listable posts of the page, including any that add() then drops as already
  // listed. A page of 5 with one null, one unlistable and one already listed answers 3 and inserts
  // 2 rows.
  std::size_t taken = 0;
  for (const auto& post : page) {
    if (!post)
      continue;
    if (!PostList::isListable(*post)) {
      Log::log("skip adding a feed post", Log::Level::trace, "skip-feed-post");
      continue;
    }
    ++taken;
    add(post);
  }
  return taken;
}

void PostListVC::replacePosts(std::vector<std::shared_ptr<Post>> page) {
  // A first page follows the rule of every other page and list: no post of a lookbook that is
  // gone.
  std::erase_if(page, [](const std::shared_ptr<Post>& post) {
    // A null post is dropped and logged the same way as an unlistable one.
    if (post && PostList::isListable(*post))
      return false;
    Log::log("skip adding a feed post", Log::Level::trace, "skip-feed-post");
    return true;
  });
  // Every row changes, so the table reloads once instead of inserting row by row.
  list_.replace(std::move(page));
  if (postTableView_)
    postTableView_->reloadData();
  emptyLine_.rowsChanged(list_.posts().size());
}

void PostListVC::didDeletePost(const kit::Notification& notification) {
  // A notification whose object is not a Post removes nothing and only logs a warning.
  auto post = std::dynamic_pointer_cast<Post>(notification.object);
  if (!post) {
    Log::log("no post object found.", Log::Level::warning, "didDeletePost(_:)");
    return;
  }
  removeFeedPost(post->id);
}

int PostListVC::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(list_.size());
}

std::shared_ptr<kit::TableViewCell> PostListVC::cellForRowAt(kit::TableView&,
                                                             const kit::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  // A row the list does not hold gets a blank cell instead of a read past the end of the posts.
  if (row >= list_.size())
    return std::make_shared<kit::TableViewCell>();
  // These rows never offer the contest entry.
  return rows_->row(postTableView_, path, list_.posts()[row], false);
}

void PostListVC::willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath&) {
  PostRowDelegate::rowWillDisplay(cell);
}

void PostListVC::didEndDisplayingCell(kit::TableView&,
                                      kit::TableViewCell& cell,
                                      const kit::IndexPath&) {
  PostRowDelegate::rowDidEndDisplaying(cell);
}

}  // namespace tavlin
