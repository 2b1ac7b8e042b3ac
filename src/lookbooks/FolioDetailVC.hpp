#pragma once
// One lookbook: a carousel of its item pictures at the top with the title, the item count and a
// favourite button over it, and below a tab bar with three paged lists (info, the lookbook's
// items, comments) that slides up over the carousel and back down. In the `normal` type the
// button toggles the lookbook as a favourite; in the `edit` type (the owner's own lookbooks) it
// opens a sheet to edit the lookbook in edit mode or delete it. What lies over the pictures has a
// backing of its own (a light disc behind the buttons, a dark panel behind the title and count),
// so it reads on pictures of any tone.
//
// The screen shows the shared lookbook object and redraws from it when the app says the lookbook
// changed; a delete the service refused or that failed says so and leaves the screen open.
//
// The info page lists what the lookbook itself tells: who made it, the designers of its items, its
// description and its votes, redrawn with the rest. The comments page lists the comments given to
// the screen with setComments(); the service offers no comments of a lookbook, so an opener that
// has none leaves the page showing that there are no comments yet.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/ui/ImageSlideView.hpp"
#include "src/ui/PagedTabBarView.hpp"

namespace kit {
struct Notification;
}

namespace tavlin {

class Comment;
class FolioItem;

enum class FolioDetailVCType : int { normal = 0, edit = 1 };

class FolioDetailVC : public kit::ViewController,
                      public ImageSlideViewDelegate,
                      public kit::CollectionViewDataSource,
                      public kit::CollectionViewDelegateFlowLayout,
                      public kit::TableViewDataSource,
                      public kit::TableViewDelegate,
                      public kit::GestureRecognizerDelegate,
                      private kelbrin::DisposeLog<FolioDetailVC> {
 public:
  static constexpr char kTabPrefix[] = "FolioDetailVC";
  static constexpr char kFavoritedButtonIdentifier[] = "FolioDetailVC.favoritedButton";
  static constexpr char kBackButtonIdentifier[] = "FolioDetailVC.backButton";
  static constexpr char kTitleLabelIdentifier[] = "FolioDetailVC.titleLabel";
  static constexpr char kItemCountLabelIdentifier[] = "FolioDetailVC.itemCountLabel";
  // The dark panel under the title and the count.
  static constexpr char kCaptionIdentifier[] = "FolioDetailVC.caption";
  static constexpr char kPageIndicatorLabelIdentifier[] = "FolioDetailVC.pageIndicatorLabel";
  static constexpr char kFolioItemContainerIdentifier[] = "FolioDetailVC.folioItemContainer";
  static constexpr char kItemsCollectionViewIdentifier[] = "FolioDetailVC.itemsCollectionView";
  static constexpr char kPageScrollViewIdentifier[] = "FolioDetailVC.pageScrollView";
  static constexpr char kInfoTableViewIdentifier[] = "FolioDetailVC.infoTableView";
  static constexpr char kCommentTableViewIdentifier[] = "FolioDetailVC.commentTableView";
  static constexpr char kNoCommentsLabelIdentifier[] = "FolioDetailVC.noCommentsLabel";
  static constexpr char kNoCommentsText[] = "No comments yet";
  // The info rows: the owner's full name (the lookbook's subtitle, or the signed-in member's
  // name for a lookbook of theirs) follows the first, the designers' names the second.
  static constexpr char kOwnerPrefix[] = "By ";
  static constexpr char kDesignersPrefix[] = "Designers: ";
  static constexpr char kEditImageName[] = "edit";
  static constexpr char kEditAction[] = "Edit Lookbook";
  static constexpr char kDeleteAction[] = "Delete Lookbook";
  static constexpr char kDeleteMessage[] = "This cannot be undone. Are you sure?";
  // The tab bar's top offset while the detail part is expanded.
  static constexpr double EXPAND_TOP_OFFSET = 48;
  static constexpr double kTabBarHeight = 35;
  static constexpr double kExpandDuration = 0.3;

  FolioDetailVC(std::shared_ptr<FolioItem> folioItem, FolioDetailVCType type);
  ~FolioDetailVC() override;

  const std::shared_ptr<FolioItem>& folioItem() const { return folioItem_; }
  FolioDetailVCType type() const { return type_; }
  int tabBarIndex() const { return tabBarIndex_; }
  void setTabBarIndex(int index);
  double tabBarTopConstant() const { return tabBarTop_; }
  bool shouldExpandViewOnTabBarTap() const { return shouldExpandViewOnTabBarTap_; }

  // Views, for tests and snapshots.
  const std::shared_ptr<kit::Button>& favoritedButton() const { return favoritedButton_; }
  const std::shared_ptr<kit::Label>& pageIndicatorLabel() const { return pageIndicatorLabel_; }
  const std::shared_ptr<kit::Label>& itemCountLabel() const { return itemCountLabel_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::View>& captionView() const { return captionView_; }
  const std::shared_ptr<kit::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<ImageSlideView>& folioImageSlideView() const {
    return folioImageSlideView_;
  }
  const std::shared_ptr<kit::ScrollView>& pageScrollView() const { return pageScrollView_; }
  const std::shared_ptr<kit::CollectionView>& itemsCollectionView() const {
    return itemsCollectionView_;
  }
  const std::shared_ptr<kit::TableView>& infoTableView() const { return infoTableView_; }
  const std::shared_ptr<kit::TableView>& commentTableView() const { return commentTableView_; }
  const std::shared_ptr<kit::Label>& noCommentsLabel() const { return noCommentsLabel_; }

  // The comments the comments page lists, in order.
  void setComments(std::vector<std::shared_ptr<Comment>> comments);
  // The texts of the info page's rows.
  std::vector<std::string> infoTexts() const;
  const std::shared_ptr<PagedTabBarView>& tabBarView() const { return tabBarView_; }

  // Actions.
  void favoritedButtonTapped(kit::Button& sender);
  void backButtonTapped(kit::Button& sender);
  void tabBarButtonTapped(kit::Button& sender);
  void slideImagesViewTapped(kit::GestureRecognizer& recognizer);
  // kit::GestureRecognizerDelegate: the carousel's tap is heard beside the carousel's own.
  bool gestureRecognizerShouldRecognizeSimultaneously(kit::GestureRecognizer& recognizer,
                                                      kit::GestureRecognizer& other) override;

  void reloadFolioItem();
  void expandDetailView(bool expand);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // The carousel.
  void imageSlideViewDidShowPage(ImageSlideView& view, int page) override;
  void imageSlideViewDidLayoutPicture(ImageSlideView& view) override;
  // Pages and lists.
  void scrollViewDidScroll(kit::ScrollView& scrollView) override;
  void scrollViewWillEndDragging(kit::ScrollView& scrollView,
                                 kit::Point velocity,
                                 kit::Point& targetContentOffset) override;
  int numberOfItemsInSection(kit::CollectionView& collectionView, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collectionView,
                                                         const kit::IndexPath& path) override;
  void didSelectItemAt(kit::CollectionView& collectionView, const kit::IndexPath& path) override;
  std::optional<kit::Size> sizeForItemAt(kit::CollectionView& collectionView,
                                         kit::CollectionViewLayout&,
                                         const kit::IndexPath&) override;
  std::optional<kit::EdgeInsets> insetForSectionAt(kit::CollectionView&,
                                                   kit::CollectionViewLayout&,
                                                   int section) override;
  std::optional<double> minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                       kit::CollectionViewLayout&,
                                                       int) override;
  std::optional<double> minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                            kit::CollectionViewLayout&,
                                                            int) override;
  int numberOfRowsInSection(kit::TableView& table, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& table,
                                                   const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) override;

 private:
  struct InfoItem {
    std::shared_ptr<kit::Image> icon;
    std::optional<std::string> text;
  };

  // The parts of the screen, built in this order when it loads.
  void buildStatusBar();
  void buildCarouselContainer();
  void buildHeaderButtons();
  void buildCaption();
  void buildPageIndicator();
  void buildDetailView();
  void buildPages();
  void observeFolioChanges();

  bool isOwnLookbook() const;
  // Who made the lookbook, by full name; empty when it is not known.
  std::string ownerName() const;
  // Where the overlays over the carousel stand, in the view: the picture shown, or the whole
  // carousel while it has none or the picture is too small to hold them.
  kit::Rect overlayArea();
  void layoutOverPicture();
  void layoutCaption();
  void reloadInfoItems();
  void showFavorite(bool favorite);
  void showEditOptions();
  void editFolioItem();
  void confirmDeleteFolioItem();
  void deleteFolioItem();
  void favoriteDidChange(int code, bool wasSelected);
  void folioDidDelete(bool success, std::optional<std::string> message);
  void didUpdateFolioItem(const kit::Notification& notification);
  void didUpdateFavoriteFolioItem(const kit::Notification& notification);
  void setSelectedTabBarButton(std::shared_ptr<kit::Button> button);
  std::string pageText(int page) const;

  std::shared_ptr<FolioItem> folioItem_;
  FolioDetailVCType type_;
  std::vector<InfoItem> infoItems;
  std::vector<std::shared_ptr<Comment>> comments;
  bool shouldExpandViewOnTabBarTap_ = false;
  int tabBarIndex_ = 0;
  double tabBarTop_ = 0;
  double folioContainerHeight_ = 0;

  std::shared_ptr<kit::View> statusBarView_;
  std::shared_ptr<kit::View> folioItemContainer_;
  std::shared_ptr<ImageSlideView> folioImageSlideView_;
  std::weak_ptr<kit::GestureRecognizer> slidesTap_;  // the carousel's tap
  std::shared_ptr<kit::Button> backButton_;
  std::shared_ptr<kit::Button> favoritedButton_;
  std::shared_ptr<kit::View> captionView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> itemCountLabel_;
  std::shared_ptr<kit::Label> pageIndicatorLabel_;
  std::shared_ptr<kit::View> detailView_;
  std::shared_ptr<PagedTabBarView> tabBarView_;
  PagedTabs::Follower tabFollower_;
  std::shared_ptr<kit::ScrollView> pageScrollView_;
  std::shared_ptr<kit::TableView> infoTableView_;
  std::shared_ptr<kit::CollectionView> itemsCollectionView_;
  std::shared_ptr<kit::TableView> commentTableView_;
  std::shared_ptr<kit::Label> noCommentsLabel_;
  kit::ObserverToken favoriteObserver_;
  kit::ObserverToken updateObserver_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
