#pragma once
// What a user's post list and a hashtag's post list share: a title bar over a table of post
// rows whose taps PostRowDelegate carries out (like, comments, likers, author, hashtag, share, the
// more sheet), the list of posts (PostList) behind it, the rows' videos playing only while their
// rows and the screen are in sight, and rows leaving on the app-wide didDeletePost. The two screens
// add how they load: UserPostTableVC pages a person's posts or shows one post, HashtagPostVC loads
// the posts of a hashtag.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/Notification.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RefreshControl.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/Post.hpp"
#include "src/posts/PostList.hpp"
#include "src/posts/PostRowDelegate.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/ui/EmptyStateLine.hpp"

namespace tavlin {

class PostListVC : public kit::ViewController,
                   public kit::TableViewDataSource,
                   public kit::TableViewDelegate {
 public:
  static constexpr double kEstimatedRowHeight = 480;
  static constexpr double kRefreshTrigger = 80;
  static constexpr char kEmptyIdentifier[] = "PostListVC.empty";

  // The posts, one per row, in row order.
  const std::vector<std::shared_ptr<Post>>& posts() const { return list_.posts(); }
  const std::shared_ptr<kit::TableView>& postTableView() const { return postTableView_; }
  const std::shared_ptr<kit::RefreshControl>& refreshControl() const { return refreshControl_; }
  // The rows' taps, carried out for this list.
  PostFeedActions& actions() { return rows_->actions(); }
  bool refreshAllPostsIsLocked() const { return refreshAllPostsIsLocked_; }

  // Lists one post at its place, newest first; the same post twice is listed once.
  void add(const std::shared_ptr<Post>& feedPost);
  // Takes the first post with this id off the list.
  void removeFeedPost(const std::string& postID);
  // Reloads the list from its first page; refused (the pull ends) while a first page is loading.
  virtual void refreshAllPosts() = 0;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

  void backButtonTapped(kit::Button& sender);
  void appDidBecomeActive(const kit::Notification& notification);
  void appWillResignActive(const kit::Notification& notification);
  void didDeletePost(const kit::Notification& notification);

  // kit::TableViewDataSource and kit::TableViewDelegate
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  void willDisplayCell(kit::TableView& tableView,
                       kit::TableViewCell& cell,
                       const kit::IndexPath& path) override;
  void didEndDisplayingCell(kit::TableView& tableView,
                            kit::TableViewCell& cell,
                            const kit::IndexPath& path) override;

 protected:
  PostListVC() = default;

  // The bar's title and its colour.
  virtual std::string listTitle() const = 0;
  virtual kit::Color titleColor() const = 0;
  // Starts the first load, once the table is in place.
  virtual void loadFirstPage() = 0;
  // What the list does once the service answered a block of a post's author.
  virtual void didBlockUser(bool success) = 0;

  // Adds a pull-to-refresh control that calls refreshAllPosts().
  void addRefreshControl();
  void endRefreshing();
  // Adds each listable post of a page through add(); the number taken.
  std::size_t addPage(const std::vector<std::shared_ptr<Post>>& page);
  // Shows `page` as it came, in place of every post.
  void replacePosts(std::vector<std::shared_ptr<Post>> page);
  // Puts `post` in place of the listed post with its id and redraws that row.
  void update(const std::shared_ptr<Post>& feedPost);
  // Whether the screen's view is in a window (the app's activity then matters to its videos).
  bool isVisible();
  // The line an empty list shows once its first load (or a refresh) has answered.
  virtual std::string emptyText() const = 0;
  void firstLoadAnswered() { emptyLine_.loaded(list_.posts().size()); }

  PostList list_;
  bool refreshAllPostsIsLocked_ = false;
  std::optional<ScreenTitleBar> titleBar_;
  std::shared_ptr<kit::TableView> postTableView_;
  std::shared_ptr<kit::RefreshControl> refreshControl_;
  std::vector<kit::ObserverToken> observers_;
  std::shared_ptr<PostRowDelegate> rows_;
  EmptyStateLine emptyLine_;

 private:
  void postVisibility(bool appeared);
};

}  // namespace tavlin
