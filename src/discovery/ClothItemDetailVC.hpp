#pragma once
// One clothing item on a full screen: its pictures at the top, under them the name, the price,
// the heart (held: the add-to-lookbooks sheet; while a lookbook is being edited, the
// add-to-lookbook button in its place) and "Buy Now",
// then a tab bar over three pages side by side: the item's information and retailers, its
// comments with a comment box, and similar items. Pushing the header up expands the pages to
// fill the screen; pulling it down brings it back. Opened only through the shared item opener,
// which refreshes a stale item first; the screen never asks for the item again. The header is the
// app's carousel: the item's pictures, then its video. A lookbook deck (cards or grid) sits behind
// the pages; the screen has no lookbooks to give it, so it holds only its end card.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/Notification.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ScrollViewDelegate.hpp"
#include "platform/ui/SwipeGestureRecognizer.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextViewDelegate.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/discovery/ClothItemComments.hpp"
#include "src/discovery/DazzoableView.hpp"
#include "src/discovery/DazzoableViewDelegate.hpp"
#include "src/ui/CommentBox.hpp"
#include "src/ui/CommentSending.hpp"
#include "src/ui/EmptyStateLine.hpp"
#include "src/ui/ImageSlideView.hpp"
#include "src/ui/KelbrinTextView.hpp"
#include "src/ui/PagedTabs.hpp"
#include "src/ui/UserInfoCell.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

class ClothItem;
class Comment;
class FeaturedHeaderCollectionCell;
class FolioEditor;
class FolioItem;

class ClothItemDetailVC : public kit::ViewController,
                          public kit::TableViewDataSource,
                          public kit::TableViewDelegate,
                          public kit::CollectionViewDataSource,
                          public kit::CollectionViewDelegateFlowLayout,
                          public kit::TextViewDelegate,
                          public UserInfoCellDelegate,
                          public ImageSlideViewDelegate,
                          public DazzoableViewDelegate,
                          public kit::GestureRecognizerDelegate,
                          private kelbrin::DisposeLog<ClothItemDetailVC> {
 public:
  static constexpr char kBackButtonIdentifier[] = "ClothItemDetailVC.backButton";
  static constexpr char kShareButtonIdentifier[] = "ClothItemDetailVC.shareButton";
  static constexpr char kHeaderIdentifier[] = "ClothItemDetailVC.headerContainer";
  static constexpr char kSlidesIdentifier[] = "ClothItemDetailVC.slideImageContainer";
  static constexpr char kTitleContainerIdentifier[] = "ClothItemDetailVC.titleLabelContainer";
  static constexpr char kTitleLabelIdentifier[] = "ClothItemDetailVC.titleLabel";
  static constexpr char kSubtitleLabelIdentifier[] = "ClothItemDetailVC.subtitleLabel";
  static constexpr char kFavoritedButtonIdentifier[] = "ClothItemDetailVC.favoritedButton";
  static constexpr char kAddToFolioButtonIdentifier[] = "ClothItemDetailVC.addToFolioButton";
  static constexpr char kShopNowButtonIdentifier[] = "ClothItemDetailVC.shopNowButton";
  static constexpr char kTabBarIdentifier[] = "ClothItemDetailVC.tabBarView";
  static constexpr char kTabButtonIdentifierPrefix[] = "ClothItemDetailVC.tabBarButton.";
  static constexpr char kTabIndicatorIdentifier[] = "ClothItemDetailVC.tabBarIndicator";
  static constexpr char kPageScrollIdentifier[] = "ClothItemDetailVC.pageScrollView";
  static constexpr char kInfoTableIdentifier[] = "ClothItemDetailVC.infoTableView";
  static constexpr char kCommentTableIdentifier[] = "ClothItemDetailVC.commentTableView";
  static constexpr char kSimilarItemsIdentifier[] = "ClothItemDetailVC.similarItemsCollectionView";
  static constexpr char kCommentsSectionIdentifier[] = "ClothItemDetailVC.commentsSectionView";
  static constexpr char kCommentTextIdentifier[] = "ClothItemDetailVC.commentTextView";
  static constexpr char kPostButtonIdentifier[] = "ClothItemDetailVC.postButton";
  static constexpr char kCancelEditButtonIdentifier[] = "ClothItemDetailVC.cancelEditButton";
  static constexpr char kViewStyleButtonIdentifier[] = "ClothItemDetailVC.viewStyleButton";
  static constexpr char kFolioContainerIdentifier[] = "ClothItemDetailVC.folioContainer";
  static constexpr char kCommentCellIdentifier[] = "CommentTableCell";

  static constexpr char kBuyNowTitle[] = "Buy Now";
  static constexpr char kRetailersText[] = "Retailers";
  static constexpr char kAddedTitle[] = "Added";
  static constexpr char kAddImageName[] = "icon_add_white";
  static constexpr const auto& kLeaveAppTitle = WebLink::kLeaveAppTitle;
  static constexpr const auto& kLeaveAppMessage = WebLink::kLeaveAppMessage;
  static constexpr char kNoShopURLMessage[] = "Failed to get shop url";
  static constexpr char kSignedOutTitle[] = "You are not signed in";
  static constexpr char kSignedOutMessage[] = "Please sign into your account to do more.";
  static constexpr char kEmptyCommentMessage[] = "Please enter a comment";
  static constexpr char kCommentFailedMessage[] =
      "Your comment could not be posted. Please try again.";
  // The comments page's line when it has none to show, or could not get them.
  static constexpr char kCommentsLineIdentifier[] = "ClothItemDetailVC.commentsLine";
  static constexpr char kNoCommentsText[] = "No comments yet";
  static constexpr char kCommentsFailureText[] =
      "Unable to get comments at the moment, please make sure you have internet connection and "
      "try later";
  // The style button's picture: back to the cards from the grid, and to the grid from the cards.
  static constexpr char kStackImageName[] = "icon_stack_dark";
  static constexpr char kGridImageName[] = "grid_dark";
  static constexpr char kPostTitle[] = "Post";
  static constexpr char kSaveTitle[] = "Save";
  // The address behind an extra icon; no row of this screen shows one.
  static constexpr char kExtraIconAddress[] = "https://www.quorbel.com";

  // Sizes.
  static constexpr double TABBAR_HEADER_DISTANCE = 78;
  static constexpr double EXPAND_TOP_OFFSET = 48;
  static constexpr double kTabBarHeight = 44;
  static constexpr double kCommentBoxMinHeight = 50;
  static constexpr double kCommentBoxMaxHeight = 150;
  static constexpr double kCommentBoxTextPadding = 13;
  static constexpr std::size_t kCommentLimit = 500;
  static constexpr double kAnimationDuration = 0.3;
  static constexpr double kKeyboardAnimationDuration = 0.03;
  static constexpr int kPageCount = 3;
  // The stock pictures "cloth0" to "cloth8".
  static constexpr int kStockSlideCount = 8;

  explicit ClothItemDetailVC(std::shared_ptr<ClothItem> clothItem);
  ~ClothItemDetailVC() override;

  // One information row of page 0; the icon's address is kept but never shown.
  struct InfoItem {
    std::shared_ptr<kit::Image> icon;
    std::optional<std::string> iconUrl;
    std::optional<std::string> text;
    std::shared_ptr<kit::Image> extraIcon;
    std::optional<std::string> actionURL;
  };

  const std::shared_ptr<ClothItem>& clothItem() const { return clothItem_; }
  const std::vector<InfoItem>& infoItems() const { return infoItems_; }
  const std::vector<std::shared_ptr<Comment>>& comments() const { return comments_.all(); }
  bool detailViewExpanded() const { return detailViewExpanded_; }
  int tabBarIndex() const { return tabBarIndex_; }
  double tabBarTop() const { return tabBarTop_; }
  double headerExtraHeight() const { return headerExtraHeight_; }
  double commentSectionBottom() const { return commentSectionBottom_; }
  double commentTextSectionViewHeight() const { return commentBoxHeight_; }
  bool favoritedButtonLocked() const { return favoritedButtonLocked_; }

  const std::shared_ptr<kit::Button>& favoritedButton() const { return favoritedButton_; }
  const std::shared_ptr<kit::Button>& addToFolioButton() const { return addToFolioButton_; }
  const std::shared_ptr<kit::Button>& shopNowButton() const { return shopNowButton_; }
  const std::vector<std::shared_ptr<kit::Button>>& tabBarButtons() const { return tabBarButtons_; }
  const std::shared_ptr<kit::ScrollView>& pageScrollView() const { return pageScrollView_; }
  const std::shared_ptr<kit::TableView>& infoTableView() const { return infoTableView_; }
  const std::shared_ptr<kit::TableView>& commentTableView() const { return commentTableView_; }
  const std::shared_ptr<kit::CollectionView>& similarItemsCollectionView() const {
    return similarItemsCollectionView_;
  }
  const std::shared_ptr<kit::View>& commentsSectionView() const { return commentsSectionView_; }
  const std::shared_ptr<KelbrinTextView>& commentTextView() const { return commentTextView_; }
  const std::shared_ptr<kit::Button>& postButton() const { return postButton_; }
  const std::shared_ptr<kit::View>& slideImageContainer() const { return slideImageContainer_; }
  // The header's carousel (none before the first appearance).
  const std::shared_ptr<ImageSlideView>& slideImagesView() const { return slideImagesView_; }
  // The lookbook deck (made at the first appearance) and its style button.
  const std::shared_ptr<DazzoableView>& folioDazzoableView() const { return folioDazzoableView_; }
  const std::shared_ptr<kit::Button>& viewStyleButton() const { return viewStyleButton_; }
  const std::shared_ptr<kit::View>& folioContainer() const { return folioContainer_; }
  DazzoableView::ViewStyle folioViewStyle() const;
  void setFolioViewStyle(DazzoableView::ViewStyle style);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  void setDetailViewExpanded(bool expand);
  // Inserts a comment in time order unless it is already listed.
  void add(const std::shared_ptr<Comment>& comment);

  // Actions.
  void backButtonTapped(kit::Button& sender);
  void tabBarButtonTapped(kit::Button& sender);
  void headerContainerSwiped(kit::SwipeGestureRecognizer& recognizer);
  void slideImagesViewTapped(kit::TapGestureRecognizer& recognizer);
  void slideImagesViewTwoFingersTapped(kit::TapGestureRecognizer& recognizer);
  void viewClothImageButtonTapped(kit::Button& sender);
  void showItemImagePopover();
  void viewStyleButtonTapped(kit::Button& sender);
  void showNowButtonTapped(kit::Button& sender);
  void favoritedButtonTapped(kit::Button& sender);
  // The add-to-lookbooks sheet for the item (signed in), or the sign-in alert.
  void favoritedButtonLongPressed(kit::LongPressGestureRecognizer& recognizer);
  void addToFolioButtonTapped(kit::Button& sender);
  void shareButtonTapped(kit::Button& sender);
  void postButtonTapped(kit::Button& sender);
  void cancelEditButtonTapped(kit::Button&) {}

  // Tables: the information rows (page 0) and the comments (page 1).
  int numberOfRowsInSection(kit::TableView& table, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& table,
                                                   const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) override;
  void userInfoCellDidTapExtraIcon(UserInfoCell& cell) override;

  // The similar items (page 2).
  int numberOfItemsInSection(kit::CollectionView&, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collectionView,
                                                         const kit::IndexPath& path) override;
  void didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) override;
  std::optional<kit::Size> sizeForItemAt(kit::CollectionView& collectionView,
                                         kit::CollectionViewLayout&,
                                         const kit::IndexPath&) override;
  std::optional<kit::EdgeInsets> insetForSectionAt(kit::CollectionView&,
                                                   kit::CollectionViewLayout&,
                                                   int section) override;
  std::optional<double> minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                       kit::CollectionViewLayout&,
                                                       int) override {
    return kGridSpacing;
  }
  std::optional<double> minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                            kit::CollectionViewLayout&,
                                                            int) override {
    return kGridSpacing;
  }

  // Scrolling: the pager moves the tab underline; a page scrolled down by a drag or the wheel
  // pushes the header away and scrolled back to its top brings it back, as a fling does.
  void scrollViewWillBeginDragging(kit::ScrollView& scrollView) override;
  void scrollViewDidScroll(kit::ScrollView& scrollView) override;
  void scrollViewWillEndDragging(kit::ScrollView& scrollView,
                                 kit::Point velocity,
                                 kit::Point& target) override;

  // The tap on the pictures is seen together with the carousel's own page taps.
  bool gestureRecognizerShouldRecognizeSimultaneously(kit::GestureRecognizer& recognizer,
                                                      kit::GestureRecognizer& other) override;

  // The lookbook deck: explore-now goes back; the grid's drags expand or collapse the header.
  void noMoreItemViewDidTapExploreNow(NoMoreItemView& view) override;
  void dazzoableViewWillEndDragging(DazzoableView& deck,
                                    kit::Point velocity,
                                    kit::Point& target) override;

  // The comment box.
  void textViewDidBeginEditing(kit::TextView&) override;
  void textViewDidChange(kit::TextView& textView) override;
  bool textViewShouldChangeText(kit::TextView& textView,
                                kit::TextRange range,
                                const std::string& replacementText) override;

 private:
  static constexpr double kGridSpacing = 4;
  // The grey of the title area's bottom line and of the tabs not chosen.
  static constexpr kit::Color kLightGray{0.75, 0.75, 0.75, 1};

  // A named picture of the app's resources, or, when the resources have none, a simple line
  // drawing of it in grey (white for the add button).
  static std::shared_ptr<kit::Image> iconNamed(const std::string& name);

  void buildViews();
  void buildTitleArea();
  void buildTabBar();
  void buildPages();
  void buildCommentBox();
  void buildInfoItems();
  void setupSlides();
  void setupFolioDazzoableView();
  // The first page of the carousel on screen plays or pauses its video (an item's video page).
  std::shared_ptr<FeaturedHeaderCollectionCell> firstVisibleSlideCell() const;
  void playSlideVideo();
  void pauseSlideVideo();
  void appDidBecomeActive();
  // A fling of `velocity` (points per millisecond, upwards negative) at `offsetY` expands or
  // collapses the header.
  void flingEnded(double velocity, double offsetY);
  // Asks for the comments and lists them. Asked `again` (after a block or unblock, or about a
  // comment whose send got no answer), the service's answer takes the place of what is shown, so
  // a blocked member's comments go; a failure leaves the list. Each answer, the latest or not,
  // goes to the unconfirmed comment, and then `loaded`, when given, runs.
  void loadComments(bool again = false, std::function<void()> loaded = {});
  void setEditingComment(std::shared_ptr<Comment> comment);
  void setTabBarIndex(int index);
  void setSelectedTabBarButton(const std::shared_ptr<kit::Button>& button);
  void showCommentBox(bool shown);
  void animateLayout(double duration);
  void showFavorite(bool favorite);
  void showFolioState();
  std::shared_ptr<FolioEditor> folioEditor() const;
  void confirmLeavingApp(const std::string& address);
  void keyboardWillShow(const kit::Notification& notification);
  void keyboardWillHide(const kit::Notification& notification);
  void didUpdateFavoriteClothItem(const kit::Notification& notification);
  std::shared_ptr<kit::TableViewCell> commentCell(kit::TableView& table,
                                                  const kit::IndexPath& path);
  double screenSide() const;
  std::shared_ptr<kit::ViewController> presenter();
  double collapsedTabBarTop() const;
  double folioContainerHeight() const;
  double enclosingTabBarHeight() const;

  std::shared_ptr<ClothItem> clothItem_;
  bool detailViewExpanded_ = false;
  // Where the page being dragged (or wheeled) was when its drag began, and whether that drag
  // already moved the header (once per drag).
  std::optional<double> pageDragStartY_;
  bool pageDragMovedHeader_ = false;
  std::shared_ptr<Comment> editingComment_;
  std::vector<InfoItem> infoItems_;
  ClothItemComments comments_;
  EmptyStateLine commentsLine_;
  // Which request for the comments is the latest: an earlier one's answer is dropped.
  int commentsRequest_ = 0;
  int tabBarIndex_ = 0;
  bool firstAppearView_ = true;
  bool favoritedButtonLocked_ = false;
  double headerExtraHeight_ = 0;  // c: how much higher than wide the header is
  double tabBarTop_ = 0;
  double commentSectionBottom_ = 0;
  bool commentBoxShown_ = false;
  double commentBoxHeight_ = kCommentBoxMinHeight;
  CommentSending commentSending_;
  CommentBox::UnconfirmedComment unconfirmedComment_;

  std::shared_ptr<kit::View> statusBarView_;
  std::shared_ptr<kit::View> topBar_;
  std::shared_ptr<kit::Button> backButton_;
  std::shared_ptr<kit::Button> shareButton_;
  std::shared_ptr<kit::View> headerContainer_;
  std::shared_ptr<kit::View> slideImageContainer_;
  std::shared_ptr<kit::ImageView> itemImageView_;
  std::shared_ptr<ImageSlideView> slideImagesView_;
  std::weak_ptr<kit::TapGestureRecognizer> slidesTap_;
  std::shared_ptr<kit::Button> viewStyleButton_;
  std::shared_ptr<kit::View> folioContainer_;
  std::shared_ptr<DazzoableView> folioDazzoableView_;
  // The lookbook deck's content: nothing fills it.
  std::vector<std::shared_ptr<ClothItem>> folioItems_;
  std::shared_ptr<kit::View> titleLabelContainer_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> hiddenTitleNameLabel_;  // a copy of the name, kept transparent
  std::shared_ptr<kit::Label> subtitleLabel_;
  std::shared_ptr<kit::Button> favoritedButton_;
  std::shared_ptr<kit::Button> addToFolioButton_;
  std::shared_ptr<kit::Button> shopNowButton_;
  std::shared_ptr<kit::View> tabBarView_;
  std::vector<std::shared_ptr<kit::Button>> tabBarButtons_;
  PagedTabs::Follower tabFollower_;
  std::shared_ptr<kit::Button> selectedTabBarButton_;
  std::shared_ptr<kit::View> tabBarIndicator_;
  double tabBarIndicatorCenter_ = 0;
  std::shared_ptr<kit::ScrollView> pageScrollView_;
  std::shared_ptr<kit::TableView> infoTableView_;
  std::shared_ptr<kit::TableView> commentTableView_;
  std::shared_ptr<kit::CollectionView> similarItemsCollectionView_;
  std::shared_ptr<kit::View> commentsSectionView_;
  std::shared_ptr<KelbrinTextView> commentTextView_;
  std::shared_ptr<kit::Button> postButton_;
  std::shared_ptr<kit::Button> cancelEditButton_;
  double commentTextLeading_ = 8;

  kit::ObserverToken folioObserver_;
  kit::ObserverToken favoriteObserver_;
  kit::ObserverToken keyboardShowObserver_;
  kit::ObserverToken keyboardHideObserver_;
  kit::ObserverToken activeObserver_;
  kit::ObserverToken blockedUsersObserver_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
