// The home screen's posts table, above the tab bar and the pages: its rows are the posts' own, whose taps
// PostRowDelegate carries out; the person's new posts go in, and deleted or edited posts leave or
// change as the app announces them.

#include <algorithm>
#include <memory>

#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/model/Post.hpp"
#include "src/posts/PostList.hpp"
#include "src/posts/PostRowDelegate.hpp"

namespace tavlin {

namespace {

// Starting height the table assumes for a post row before laying it out; the real height comes
// from the automatic row height set in buildPostsTable.
constexpr double kEstimatedPostRowHeight = 480;

}  // namespace

// The posts table's data source and delegate: the posts' own rows, through the screen's
// PostRowDelegate.
class FeedVC::PostsTable : public kit::TableViewDataSource, public kit::TableViewDelegate {
 public:
  // Keeps a plain reference to the screen, whose postsTable_ holds this object, and reads the
  // screen's posts_, postRows_ and feedTableView_ directly.
  explicit PostsTable(FeedVC& owner) : owner_(owner) {}

  // There is one section, with one row per post in posts_. add, removePostRow and didUpdatePost
  // each change posts_ before they touch the table, so this count already matches when the table
  // asks for it.
  int numberOfRowsInSection(kit::TableView&, int) override {
    return static_cast<int>(owner_.posts_.size());
  }
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView&,
                                                   const kit::IndexPath& path) override {
    // Row order is posts_ order, so every insert or delete in the table must use the same index
    // that posts_ reported, or this would read the wrong post.
    const auto& post = owner_.posts_.posts()[static_cast<std::size_t>(path.row)];
    // The row itself comes from the screen's shared PostRowDelegate; the false flag is passed on
    // as it stands.
    return owner_.postRows_->row(owner_.feedTableView_, path, post, false);
  }
  std::optional<double> heightForRowAt(kit::TableView&, const kit::IndexPath&) override {
    // No fixed height, so the table uses its own rowHeight, which is the automatic dimension.
    return std::nullopt;
  }
  void willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath&) override {
    PostRowDelegate::rowWillDisplay(cell);
  }
  void didEndDisplayingCell(kit::TableView&,
                            kit::TableViewCell& cell,
                            const kit::IndexPath&) override {
    PostRowDelegate::rowDidEndDisplaying(cell);
  }

 private:
  FeedVC& owner_;
};

// Posts the named notification, with the table as its object, only while the screen is showing:
// its view is loaded and sits in a window. The loaded check comes first, before view() is read.
void FeedVC::postTableAppearance(const char* name) {
  if (!isViewLoaded() || !view()->window())
    return;
  kit::NotificationCenter::defaultCenter().post(name, feedTableView_);
}

void FeedVC::buildPostsTable() {
  feedTableView_ = std::make_shared<kit::TableView>();
  feedTableView_->accessibilityIdentifier = kPostsTableIdentifier;
  feedTableView_->rowHeight = kit::TableView::automaticDimension;
  feedTableView_->estimatedRowHeight = kEstimatedPostRowHeight;
  feedTableView_->separatorStyleNone = true;
  PostRowDelegate::registerRow(*feedTableView_);
  // The host's closures capture a weak pointer, so postRows_, which the screen holds, does not
  // keep the screen alive.
  std::weak_ptr<FeedVC> weak = sharedAs<FeedVC>();
  postRows_ = PostRowDelegate::make(PostFeedActions::Host{
      .screen = weak,
      .holdsPost =
          [weak](const std::string& postID) {
            auto feed = weak.lock();
            // Returns false once the screen is gone; otherwise true only when posts_ holds a post
            // with that id.
            return feed && feed->posts_.indexOf(postID).has_value();
          },
      .isLoadingMore = nullptr,
      .didBlockUser = nullptr,
      .offersBlockAndReport = false,
  });
  postsTable_ = std::make_shared<PostsTable>(*this);
  feedTableView_->setDataSource(postsTable_);
  feedTableView_->setDelegate(postsTable_);
  feedTableView_->setTableFooterView(std::make_shared<kit::View>());
  // The table is as tall as its rows: the scroll around it moves them.
  feedTableView_->setScrollEnabled(false);
  // The table lives inside homeScroll_, the same scroll that holds the pager.
  homeScroll_->addSubview(feedTableView_);
}

void FeedVC::add(const std::shared_ptr<Post>& feedPost) {
  // posts_.add gives the new row's index, or nothing when a post with that id is already held; in
  // that case the table is left untouched.
  const auto index = posts_.add(feedPost);
  if (!index) {
    kelbrin::Log::log("post existed", kelbrin::Log::Level::warning, "add(feedPost:)");
    return;
  }
  feedTableView_->insertRows({kit::IndexPath::forRow(static_cast<int>(*index), 0)},
                             kit::TableView::RowAnimation::none);
  // The new post shows from its top, wherever the home had been scrolled to.
  view()->setNeedsLayout();
  // Forces layout now, so that rectForRow below sees the inserted row at its laid-out place.
  view()->layoutIfNeeded();
  // The row's top is clamped to the scroll's largest offset. For example, a row top of 900 with a
  // maximum of 600 scrolls to 600, so the scroll never passes the end of its content.
  const double rowTop = feedTableView_->rectForRow(kit::IndexPath::forRow(static_cast<int>(*index), 0)).minY();
  homeScroll_->setContentOffset(
      {0, std::min(rowTop, homeScroll_->maximumContentOffset().y)});
}

// Only hands the deletion to the row actions. The row itself leaves through removePostRow, which
// is reached from didDeletePost or didDeleteFolioItem.
void FeedVC::deletePost(const std::shared_ptr<Post>& feedPost) {
  if (!feedPost || !posts_.indexOf(feedPost->id)) {
    kelbrin::Log::log("post not found", kelbrin::Log::Level::warning, "delete(feedPost:)");
    return;
  }
  // postRows_ is set only by buildPostsTable.
  if (postRows_)
    postRows_->actions().deleteFeedPost(feedPost);
}

void FeedVC::didDeletePost(const kit::Notification& notification) {
  // The notification's object must be a Post; anything else is logged and ignored.
  const auto post = notification.objectAs<Post>();
  if (!post) {
    kelbrin::Log::log("no post object found.", kelbrin::Log::Level::warning, "didDeletePost(_:)");
    return;
  }
  removePostRow(post->id);
}

void FeedVC::didDeleteFolioItem(const kit::Notification& notification) {
  // Removes each of this table's posts that PostList finds belonging to the lookbook named in the
  // notification.
  for (const auto& postID : PostList::postsOfDeletedLookbook(posts_.posts(), notification))
    removePostRow(postID);
}

void FeedVC::removePostRow(const std::string& postID) {
  // posts_.remove gives the removed index, or nothing when the post isn't held, so repeated or
  // unrelated deletions do nothing.
  const auto index = posts_.remove(postID);
  if (!index)
    return;
  feedTableView_->deleteRows({kit::IndexPath::forRow(static_cast<int>(*index), 0)},
                             kit::TableView::RowAnimation::automatic);
  // Only marks layout as needed; the home is laid out around the table, which is as tall as its
  // rows, on the next pass.
  view()->setNeedsLayout();
}

void FeedVC::didUpdatePost(const kit::Notification& notification) {
  const auto post = notification.objectAs<Post>();
  if (!post) {
    kelbrin::Log::log("no post object found.", kelbrin::Log::Level::warning, "didUpdatePost(_:)");
    return;
  }
  // replace swaps in the new Post at its index, or gives nothing when the post isn't held here.
  const auto index = posts_.replace(post);
  if (!index)
    return;
  // Reloads only the changed row, without animation.
  feedTableView_->reloadRows({kit::IndexPath::forRow(static_cast<int>(*index), 0)},
                             kit::TableView::RowAnimation::none);
}

}  // namespace tavlin
