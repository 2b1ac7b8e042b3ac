#pragma once
// The featured home screen: the women's and men's pages side by side in a horizontal pager under
// a bar with their two titles and a sliding indicator. Each page is a collection of nine sections
// (header media, designer-list teaser, two vote carousels, three text chips, two category grids
// and the designers by country). Its content comes from seven requests sent when the view loads;
// a loading cover stays over the pages until every one that gates the first display has answered
// (FeedContent). When the featured categories could not be had the cover stays, its spinner
// stopped, and says so in one line; the content is asked for again when the screen appears again
// or the app becomes active again. Above the tab bar sits the posts table, which starts empty and
// receives the posts the person writes while the app runs; it shows its rows whole, and the posts,
// the tab bar and the pages scroll up together under the title bar until the tab bar reaches it,
// from where the pages scroll on their own. Also the global through which the post composer
// reaches the screen: set when the screen's view loads, dropped at sign-out.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateWaterfallLayout.hpp"
#include "platform/ui/CollectionViewWaterfallLayout.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/discovery/FeedContent.hpp"
#include "src/discovery/FeedPager.hpp"
#include "src/discovery/FeedPostList.hpp"
#include "src/discovery/FeedSectionCollectionCell.hpp"
#include "src/discovery/ItemSlideCollectionCell.hpp"
#include "src/discovery/VoteItemSlideCollectionCell.hpp"
#include "src/ui/EmptyStateLine.hpp"
#include "src/ui/ImageSlideView.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

class Post;
class PostRowDelegate;

class FeedVC : public kit::ViewController,
               public kit::CollectionViewDataSource,
               public kit::CollectionViewDelegateWaterfallLayout,
               public ItemSlideCollectionCellDelegate,
               public ImageSlideViewDelegate,
               public FeedSectionCollectionCellDelegate,
               public VoteItemSlideCollectionCellDelegate {
 public:
  static constexpr char kViewIdentifier[] = "FeedVC.view";
  static constexpr char kTitleIdentifier[] = "FeedVC.title";
  static constexpr char kPagerIdentifier[] = "FeedVC.pager";
  // The vertical scroll under the title bar holding the posts table, the tab bar and the pager.
  static constexpr char kHomeScrollIdentifier[] = "FeedVC.homeScroll";
  static constexpr char kLoadingCoverIdentifier[] = "FeedVC.loadingCover";
  static constexpr char kFailureIdentifier[] = "FeedVC.failure";
  // What the cover says when the content could not be had.
  static constexpr char kFailureText[] =
      "Unable to get feature categories at the moment, please make sure you have internet "
      "connection and try later";
  static constexpr char kIndicatorIdentifier[] = "FeedVC.tabBarIndicator";
  static constexpr char kPostsTableIdentifier[] = "FeedVC.posts";
  static constexpr char kMenuButtonIdentifier[] = "FeedVC.menuButton";
  static constexpr char kSearchButtonIdentifier[] = "FeedVC.searchButton";
  // The add-post button and the first-use overlay pointing at it are part of the screen but kept
  // out of sight: this screen never shows them.
  static constexpr char kAddPostIdentifier[] = "FeedVC.addPost";
  static constexpr char kJourneyOverlayIdentifier[] = "FeedVC.newVrellJourneyOverlay";
  static constexpr char kPointRightIdentifier[] = "FeedVC.pointRightImage";
  static constexpr char kSignedOutTitle[] = "You are not signed in";
  static constexpr char kSignedOutMessage[] = "Please sign into your account to do more.";
  static constexpr std::array<const char*, 2> kTabButtonIdentifiers{"FeedVC.tab.women",
                                                                   "FeedVC.tab.men"};
  static constexpr std::array<const char*, 2> kPageIdentifiers{"FeedVC.page.women",
                                                              "FeedVC.page.men"};
  // The slides of a slide-show header repeat this many times, for endless swiping both ways.
  static constexpr int kHeaderSlideLoopMultiplier = 31;
  static constexpr const auto& kOpenInBrowserTitle = WebLink::kLeaveAppTitle;
  static constexpr const auto& kOpenInBrowserMessage = WebLink::kLeaveAppMessage;

  FeedVC() = default;
  ~FeedVC() override;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void scrollViewDidScroll(kit::ScrollView& scrollView) override;

  // The pages' sections (see FeedContent::Section).
  int numberOfSections(kit::CollectionView&) override { return FeedContent::kSectionCount; }
  int numberOfItemsInSection(kit::CollectionView& collection, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collection,
                                                         const kit::IndexPath& path) override;
  std::shared_ptr<kit::CollectionReusableView> viewForSupplementaryElementOfKind(
      kit::CollectionView& collection,
      const std::string& kind,
      const kit::IndexPath& path) override;
  void didSelectItemAt(kit::CollectionView& collection, const kit::IndexPath& path) override;
  void willDisplaySupplementaryView(kit::CollectionView& collection,
                                    kit::CollectionReusableView& view,
                                    const std::string& kind,
                                    const kit::IndexPath& path) override;
  void didEndDisplayingSupplementaryView(kit::CollectionView& collection,
                                         kit::CollectionReusableView& view,
                                         const std::string& kind,
                                         const kit::IndexPath& path) override;
  std::optional<kit::Size> sizeForItemAt(kit::CollectionView& collection,
                                         kit::CollectionViewLayout&,
                                         const kit::IndexPath& path) override;
  std::optional<int> columnCountForSection(kit::CollectionView&,
                                           kit::CollectionViewLayout&,
                                           int section) override;
  std::optional<double> heightForHeaderInSection(kit::CollectionView& collection,
                                                 kit::CollectionViewLayout&,
                                                 int section) override;
  std::optional<kit::EdgeInsets> insetForSectionAt(kit::CollectionView&,
                                                   kit::CollectionViewLayout&,
                                                   int section) override;
  std::optional<double> minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                            kit::CollectionViewLayout&,
                                                            int section) override;

  // Header slides, the designer-list teaser and the vote carousels.
  void imageSlideViewDidSelectItemAt(ImageSlideView& view, int index) override;
  void feedSectionCollectionCellDidTapContainer(FeedSectionCollectionCell& cell) override;
  void didVote(const std::shared_ptr<VoteItem>& item, ReviewStatus status) override;
  void didSelectVoteItem(const std::shared_ptr<VoteItem>& item) override;
  void didTapSeeMore(const std::string& gender, int position) override;
  // A category slide opens the items of its women's or men's category.
  void didSelectCategorySlide(const FeedCategorySlide& slide) override;

  // Plays or pauses a page's header video as the visible page and the header's place say.
  void updateHeaderVideo(int page);

  // The posts table: a post the person wrote goes in at its place by time; a listed post (same
  // identifier, same author) is not added twice. delete asks the service and, once it agreed,
  // tells the app (didDeletePost), whose observer here removes the row. The rows are the posts'
  // own row, whose taps PostRowDelegate carries out; their "more" sheet offers deleting and
  // editing only on the signed-in person's own posts.
  void add(const std::shared_ptr<Post>& feedPost);
  void deletePost(const std::shared_ptr<Post>& feedPost);
  const std::vector<std::shared_ptr<Post>>& posts() const { return posts_.posts(); }

  const FeedContent& content() const { return content_; }
  int visiblePage() const { return pager_.visiblePage(); }
  bool isLoadingCoverShown() const;
  const std::shared_ptr<kit::ActivityIndicatorView>& loadingIndicator() const {
    return loadingIndicator_;
  }
  // The header carousel of a page, once its page asked for it.
  std::shared_ptr<ImageSlideView> headerView(int page) const {
    return headerViews_[static_cast<std::size_t>(page == 1)].lock();
  }
  const std::shared_ptr<kit::CollectionView>& pageView(int page) const {
    return pages_[static_cast<std::size_t>(page == 1)];
  }
  const std::shared_ptr<kit::TableView>& postsTable() const { return feedTableView_; }
  const std::shared_ptr<kit::ScrollView>& homeScroll() const { return homeScroll_; }

 private:
  class PostsTable;
  friend class PostsTable;

  // The set-up of the screen's parts, in the order viewDidLoad makes them.
  void buildTitleBar();
  void buildHomeScroll();
  void buildPostsTable();
  void buildPages();
  void buildTabBar();
  void buildLoadingCover();
  void buildFirstUseOverlay();
  void observeNotifications();
  void sendContentRequests();
  void reloadIfAllContentLoaded();
  // After a load that failed: the cover's spinner again and every content request anew.
  void reloadContentIfFailed();
  void tabBarButtonTapped(kit::Button& button);
  void menuButtonTapped(kit::Button& button);
  void searchButtonTapped(kit::Button& button);
  void addPostButtonTapped(kit::Button& button);
  void newVrellJourneyOverlayTapped(kit::TapGestureRecognizer& recognizer);
  // Held, the search button opens the home search in place of the complete search.
  void searchButtonLongPressed(kit::LongPressGestureRecognizer& recognizer);
  // A search screen made by `make`, in a bar-less stack over the whole drawer.
  void selectTab(int page);
  FeedContent::Page pageOf(const kit::CollectionView& collection) const;
  int pageNumber(const kit::CollectionView& collection) const {
    return pageOf(collection) == FeedContent::Page::women ? 0 : 1;
  }
  void fillHeader(int page, const std::shared_ptr<ImageSlideView>& header);
  // A page's header height while it has, or waits for, its media.
  double headerHeight();
  // Gives the pages whose header request failed their header back, asked for anew.
  void reaskFailedHeaders();
  void openCategory(const std::shared_ptr<FeaturedCategory>& category);
  void didDeletePost(const kit::Notification& notification);
  // A deleted lookbook takes its posts with it.
  void didDeleteFolioItem(const kit::Notification& notification);
  void removePostRow(const std::string& postID);
  void didUpdatePost(const kit::Notification& notification);
  void postTableAppearance(const char* name);
  // Sizes the posts table to its rows, all of them whole; gives its height (0 without posts).
  double layoutPostsTable(double width);
  // The pages scroll on their own only once the posts above them are scrolled away.
  void updatePagesScrolling();

  FeedContent content_;
  FeedPager pager_;
  FeedPostList posts_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> menuButton_;
  std::shared_ptr<kit::Button> searchButton_;
  std::shared_ptr<kit::Button> addPostButton_;
  std::shared_ptr<kit::View> newVrellJourneyOverlay_;
  std::shared_ptr<kit::ImageView> pointRightImage_;
  // The top of the overlay's pointer, set when the screen first appears.
  double pointRightImageTop_ = 0;
  std::shared_ptr<kit::ScrollView> homeScroll_;
  std::shared_ptr<kit::View> tabBarView_;
  std::shared_ptr<kit::View> tabBarIndicator_;
  std::array<std::shared_ptr<kit::Button>, 2> tabBarButtons_;
  std::shared_ptr<kit::ScrollView> scrollView_;
  std::array<std::shared_ptr<kit::CollectionView>, 2> pages_;
  std::array<std::shared_ptr<kit::CollectionViewWaterfallLayout>, 2> layouts_;
  std::array<std::weak_ptr<ImageSlideView>, 2> headerViews_;
  std::array<bool, 2> headerRequested_{};
  // Pages whose header went because its request failed, not because the service has none.
  std::array<bool, 2> headerFailed_{};
  std::shared_ptr<kit::TableView> feedTableView_;
  std::shared_ptr<PostsTable> postsTable_;
  std::shared_ptr<PostRowDelegate> postRows_;
  std::shared_ptr<kit::View> loadingContainer_;
  std::shared_ptr<kit::ActivityIndicatorView> loadingIndicator_;
  EmptyStateLine failureLine_;
  bool firstDidView_ = false;
  std::vector<kit::ObserverToken> observers_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

extern std::shared_ptr<FeedVC> currentFeedVC;

}  // namespace tavlin
