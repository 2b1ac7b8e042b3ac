#pragma once
// A list of clothing items that another screen has already started to load (a featured, shop,
// gender or tag category, a see-more vote list, a designer's collection) shown in the swipe deck,
// as cards or as a two-column grid. The opener sets the first page and what the items are; the
// screen asks for the following pages by offset, sixteen items to a page, skipping items it
// already has. It shows the one-time swipe hint over the tab bar screen. A designer's collection
// comes with a bar that names it and a drop-down filter by category; in sorted mode its grid
// shows the collection in the designer's own order, paged by a footer of its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LoadMoreFooter.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/discovery/DazzoableView.hpp"
#include "src/discovery/SwipeHintOverlayView.hpp"
#include "src/shell/CollectionsSetup.hpp"

namespace tavlin {

class ClothItem;
class ClothItemCategory;
class ClothItemViewDelegate;

class CollectionsVC : public kit::ViewController,
                      public DazzoableViewDelegate,
                      public kit::TableViewDataSource,
                      public kit::TableViewDelegate,
                      public SwipeHintOverlayViewDelegate,
                      private kelbrin::DisposeLog<CollectionsVC> {
 public:
  static constexpr char kTitleLabelIdentifier[] = "CollectionsVC.titleLabel";
  static constexpr char kBackButtonIdentifier[] = "CollectionsVC.backButton";
  static constexpr char kViewStyleButtonIdentifier[] = "CollectionsVC.viewStyleButton";
  static constexpr char kGifImageIdentifier[] = "CollectionsVC.gifImageView";
  static constexpr char kFeedNavBarIdentifier[] = "CollectionsVC.feedNavBar";
  static constexpr char kDiscoverNavBarIdentifier[] = "CollectionsVC.discoverNavBar";
  static constexpr char kCollectionNameIdentifier[] = "CollectionsVC.collectionNameLabel";
  static constexpr char kDesignerNameIdentifier[] = "CollectionsVC.designerNameLabel";
  static constexpr char kFilterLabelIdentifier[] = "CollectionsVC.filterLabel";
  static constexpr char kFilterPlaceholderIdentifier[] = "CollectionsVC.filterPlaceholder";
  static constexpr char kFilterButtonIdentifier[] = "CollectionsVC.filterButton";
  static constexpr char kDiscoverViewStyleButtonIdentifier[] =
      "CollectionsVC.discoverViewStyleButton";
  static constexpr char kCategoryContainerIdentifier[] = "CollectionsVC.categoryTableViewContainer";
  static constexpr char kCategoryTableIdentifier[] = "CollectionsVC.categoryTableView";
  static constexpr char kFilterCollapseButtonIdentifier[] = "CollectionsVC.filterCollapseButton";
  // The pseudo category that stands for the whole collection.
  static constexpr char kAllItemsCategoryID[] = "com.qel.foo.id";
  static constexpr char kAllItemsCategoryName[] = "All Items";
  static constexpr char kGridButtonAnimationName[] = "Slow-Animation-DarkGray";
  static constexpr char kGridImageName[] = "grid_dark";
  static constexpr char kStackImageName[] = "icon_stack_dark";
  // A page shorter than this is the last one.
  static constexpr int kPageSize = 16;
  static constexpr double kNavBarHeight = 44;
  static constexpr double kDiscoverNavBarHeight = 92;
  static constexpr double kFilterRowHeight = 40;
  // A first page of the sorted list this long or longer gets the grid's paging footer.
  static constexpr std::size_t kSortedFooterMinimum = 6;

  CollectionsVC();
  ~CollectionsVC() override;

  // Set by the opener before the screen is shown (other folders' screens set them through
  // Screens::makeCollectionsVC, with a CollectionsVCSetup).
  bool isFeatured = false;
  std::optional<std::string> collectionTitle;
  CollectionVCMode collectionMode = CollectionVCMode::both;
  std::optional<CollectionVCType> collectionType;
  std::weak_ptr<ClothItemViewDelegate> clothItemViewDelegate;
  std::optional<std::vector<std::shared_ptr<ClothItem>>> clothItems;
  CollectionsNavBarStyle navBarStyle = CollectionsNavBarStyle::feed;
  std::optional<std::string> collectionName;
  std::optional<std::string> designerName;
  bool useDesingerSortedCollectionItems = false;
  std::optional<std::string> filteredCategoryID;
  std::int64_t totalCount = 0;
  // The filter's categories; "All Items" goes first when the view loads.
  std::vector<std::shared_ptr<ClothItemCategory>> categories;

  const std::shared_ptr<DazzoableView>& dazzoableView() const { return dazzoableView_; }
  bool loadMoreItemsLocked() const { return loadMoreItemsLocked_; }
  // Whether the last page came back full, so that another may follow.
  bool mayHaveMoreItems() const { return mayHaveMoreItems_; }
  // The grid's paging footer, when it has one.
  const std::shared_ptr<kit::LoadMoreFooter>& gridFooter() const { return gridFooter_; }
  const std::shared_ptr<kit::View>& categoryTableViewContainer() const {
    return categoryTableViewContainer_;
  }
  const std::shared_ptr<kit::TableView>& categoryTableView() const { return categoryTableView_; }
  const std::shared_ptr<kit::Label>& filterLabel() const { return filterLabel_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

  void loadMoreItems();
  void loadMoreCollectionListItems();
  void addItem(const std::shared_ptr<ClothItem>& item);
  void addSortedItem(const std::shared_ptr<ClothItem>& item);
  void openShopTab();

  // Actions.
  void backButtonTapped(kit::Button& sender);
  void viewStyleButtonTapped(kit::Button& sender);
  void btnFilterClicked(kit::Button& sender);
  void collapseButtonTapped(kit::Button& sender);
  void filterPlaceholderTapped(kit::TapGestureRecognizer& recognizer);

  // The filter list.
  int numberOfRowsInSection(kit::TableView&, int) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& table,
                                                   const kit::IndexPath& path) override;
  std::optional<double> heightForRowAt(kit::TableView&, const kit::IndexPath&) override {
    return kFilterRowHeight;
  }
  void didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) override;

  // The deck and the hint.
  void noMoreItemViewDidTapExploreNow(NoMoreItemView& view) override;
  void dazzoableViewNeedsMoreItems(DazzoableView& deck) override;
  void swipeHintOverlayViewDidTap(SwipeHintOverlayView& overlay) override;

 private:
  void setupDazzoableView();
  void showSwipeHintOverlayIfNeeded();
  void goBack();
  void buildDiscoverNavBar();
  void buildFilterList();
  void layoutFilterList();
  void loadSortedCollectionList();
  // The grid of the cards' items reached its end.
  void gridNeedsMoreItems();
  void itemsDidLoad(bool failed, const std::vector<std::shared_ptr<ClothItem>>& items, bool sorted);
  void filteredItemsDidLoad(std::vector<std::shared_ptr<ClothItem>> items);
  double navBarHeight() const;

  std::shared_ptr<kit::View> navBar_;
  std::shared_ptr<kit::View> feedNavBar_;
  std::shared_ptr<kit::View> discoverNavBar_;
  std::shared_ptr<kit::Label> collectionNameLabel_;
  std::shared_ptr<kit::Label> designerNameLabel_;
  std::shared_ptr<kit::View> filterPlaceholder_;
  std::shared_ptr<kit::Label> filterLabel_;
  std::shared_ptr<kit::ImageView> filterExpandButton_;
  std::shared_ptr<kit::Button> filterButton_;
  std::shared_ptr<kit::Button> discoverViewStyleButton_;
  std::shared_ptr<kit::View> categoryTableViewContainer_;
  std::shared_ptr<kit::TableView> categoryTableView_;
  std::shared_ptr<kit::Button> filterCollapseButton_;
  std::shared_ptr<kit::LoadMoreFooter> gridFooter_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> backButton_;
  std::shared_ptr<kit::Button> viewStyleButton_;
  std::shared_ptr<kit::ImageView> gifImageView_;
  // Over the filter's SHOP button, passing its touches on; nothing gives it a picture.
  std::shared_ptr<kit::ImageView> filterImageView_;
  std::shared_ptr<kit::View> dazzoableViewContainer_;
  std::shared_ptr<DazzoableView> dazzoableView_;
  std::weak_ptr<SwipeHintOverlayView> hintOverlay_;
  bool loadMoreItemsLocked_ = false;
  bool mayHaveMoreItems_ = true;
  // Pages of the list shown; a new filter drops the pages of the list before it.
  kit::CallbackScope pages_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
