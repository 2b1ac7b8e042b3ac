/*
 * Makes the screen its own data source and delegate for every page: collection-view callbacks for
 * the two grids, CollapsibleTableViewDelegate for the category list, and ClothItemViewDelegate for
 * its item cards and those on the sub-category screens it opens. The favourites, category and tray
 * lists are the state those callbacks read. The loads and the favourite notification fill them.
 * viewDidLoad runs the private build steps and then starts the loads.
 */
#pragma once
// The screen a person picks lookbook items from while editing one: three paged tabs (their
// favourite items as a grid, every item by category as collapsible sections, and the lookbook
// tray), and a search button. The screen adds nothing itself: each item card carries the
// add-to-lookbook button, which adds the item to the lookbook being edited or takes it out. A
// tapped card opens the item, a tapped sub-category its items, both inside the edit navigation.

#include <memory>
#include <optional>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollapsibleTableViewController.hpp"
#include "platform/ui/CollapsibleTableViewDelegate.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/discovery/ClothItemViewDelegate.hpp"
#include "src/ui/EmptyStateLine.hpp"
#include "src/ui/PagedTabBarView.hpp"

namespace kit {
struct Notification;
}

namespace tavlin {

class ClothItem;
class FeaturedCategory;

class AddItemsVC : public kit::ViewController,
                   public ClothItemViewDelegate,
                   public kit::CollectionViewDataSource,
                   public kit::CollectionViewDelegateFlowLayout,
                   public kit::CollapsibleTableViewDelegate,
                   private kelbrin::DisposeLog<AddItemsVC> {
 public:
  // Passed to the tab bar view along with the three tab titles.
  static constexpr char kTabPrefix[] = "AddItemsVC";
  static constexpr char kBackButtonIdentifier[] = "AddItemsVC.backButton";
  static constexpr char kSearchButtonIdentifier[] = "AddItemsVC.searchButton";
  static constexpr char kPageScrollViewIdentifier[] = "AddItemsVC.pageScrollView";
  static constexpr char kFavoriteCollectionViewIdentifier[] = "AddItemsVC.favoriteCollectionView";
  static constexpr char kFolioTrayCollectionViewIdentifier[] = "AddItemsVC.folioTrayCollectionView";
  // Registered on the category table in buildPages and requested in cellForRowAt, which makes a
  // new cell under it when none is returned.
  static constexpr char kCategoryCellIdentifier[] = "Cell";
  static constexpr char kFavoritesEmptyIdentifier[] = "AddItemsVC.favorites.empty";
  static constexpr char kCategoriesEmptyIdentifier[] = "AddItemsVC.categories.empty";
  static constexpr char kTrayEmptyIdentifier[] = "AddItemsVC.tray.empty";
  static constexpr char kNoFavoritesText[] = "No favorite items yet";
  static constexpr char kNoCategoriesText[] = "No categories yet";
  static constexpr char kEmptyTrayText[] = "No items in the tray yet";
  // Together with the tab bar height, these put the top of the pages 88 points below the status
  // bar.
  static constexpr double kNavBarHeight = 44;
  static constexpr double kTabBarHeight = 44;

  AddItemsVC();
  ~AddItemsVC() override;

  // The number of title lines LookbookGrid uses for a card's height in both grids; sizeForItemAt
  // reads it each time it sizes a card.
  int numberOfTitleLabel = 3;
  int tabBarIndex() const { return tabBarIndex_; }
  // Changes nothing for the current tab or for an index that has no tab button.
  void setTabBarIndex(int index);

  const std::vector<std::shared_ptr<ClothItem>>& favoriteClothItems() const {
    return favoriteClothItems_;
  }
  const std::vector<std::shared_ptr<FeaturedCategory>>& clothItemCateories() const {
    return clothItemCateories_;
  }
  // Built as an AllItemsVC but held as its collapsible-table base; its table lists the categories.
  const std::shared_ptr<kit::CollapsibleTableViewController>& allItemsVC() const {
    return allItemsVC_;
  }
  const std::shared_ptr<kit::ScrollView>& pageScrollView() const { return pageScrollView_; }
  const std::shared_ptr<kit::CollectionView>& favoriteCollectionView() const {
    return favoriteCollectionView_;
  }
  const std::shared_ptr<PagedTabBarView>& tabBarView() const { return tabBarView_; }

  // Actions.
  void backButtonTapped(kit::Button& sender);
  void searchButtonTapped(kit::Button& sender);
  void tabBarButtonTapped(kit::Button& sender);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // Pages.
  void scrollViewDidScroll(kit::ScrollView& scrollView) override;
  // Grids.
  int numberOfItemsInSection(kit::CollectionView& collectionView, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collectionView,
                                                         const kit::IndexPath& path) override;
  void didSelectItemAt(kit::CollectionView& collectionView, const kit::IndexPath& path) override;
  std::optional<kit::Size> sizeForItemAt(kit::CollectionView& collectionView,
                                         kit::CollectionViewLayout&,
                                         const kit::IndexPath&) override;
  std::optional<kit::EdgeInsets> insetForSectionAt(kit::CollectionView&,
                                                   kit::CollectionViewLayout&,
                                                   int) override;
  std::optional<double> minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                       kit::CollectionViewLayout&,
                                                       int) override;
  std::optional<double> minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                            kit::CollectionViewLayout&,
                                                            int) override;
  std::optional<kit::Size> referenceSizeForHeaderInSection(kit::CollectionView&,
                                                           kit::CollectionViewLayout&,
                                                           int) override;
  // The category list.
  int numberOfSections(kit::CollapsibleTableViewController&) override;
  int numberOfRowsInSection(kit::CollapsibleTableViewController&, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::CollapsibleTableViewController&,
                                                   kit::TableView& table,
                                                   const kit::IndexPath& path) override;
  std::optional<std::string> titleForHeaderInSection(kit::CollapsibleTableViewController&,
                                                     int section) override;
  // Every category starts collapsed and shows only its header.
  bool shouldCollapseByDefault(kit::CollapsibleTableViewController&) override { return true; }
  void didSelectRowAt(kit::CollapsibleTableViewController&,
                      kit::TableView& table,
                      const kit::IndexPath& path) override;

 private:
  // The parts of the screen, built in this order when it loads.
  void buildStatusBar();
  void buildNavBar();
  void buildTabs();
  void buildPages();
  void buildEmptyLines();
  // The favourite items (none asked for when signed out) and the categories.
  void loadFavorites();
  void loadCategories();

  void didUpdateFavoriteClothItem(const kit::Notification& notification);
  // Null when the path falls outside the categories or their sub-category lists.
  std::shared_ptr<FeaturedCategory> subcategory(const kit::IndexPath& path) const;
  std::shared_ptr<kit::CollectionView> makeGrid(const char* identifier);

  std::shared_ptr<kit::View> statusBarView_;
  std::shared_ptr<kit::View> navBarView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> backButton_;
  std::shared_ptr<kit::Button> searchButton_;
  std::shared_ptr<PagedTabBarView> tabBarView_;
  // Links page scrolling to the tab selection; set up in buildTabs.
  PagedTabs::Follower tabFollower_;
  std::shared_ptr<kit::ScrollView> pageScrollView_;
  std::shared_ptr<kit::CollectionView> favoriteCollectionView_;
  std::shared_ptr<kit::CollapsibleTableViewController> allItemsVC_;
  std::shared_ptr<kit::CollectionView> folioTrayCollectionView_;
  // One table section per category, in the order the service returned them; each category's
  // sub-categories are its rows.
  std::vector<std::shared_ptr<FeaturedCategory>> clothItemCateories_;
  // Replaced by a non-empty load, then appended to or pruned by the favourite notification.
  std::vector<std::shared_ptr<ClothItem>> favoriteClothItems_;
  std::vector<std::shared_ptr<ClothItem>> folioTrayClothItems_;  // nothing fills the tray
  // One empty-state line per page, attached in buildEmptyLines and told each new count.
  EmptyStateLine favoritesEmptyLine_;
  EmptyStateLine categoriesEmptyLine_;
  EmptyStateLine trayEmptyLine_;
  // Starts at 0, the tab selected when the bar is built.
  int tabBarIndex_ = 0;
  // A sub-category's items are on their way: further row taps wait for that screen.
  bool openingSubcategory_ = false;
  // Holds the favourite-change registration made in viewDidLoad.
  kit::ObserverToken favoriteObserver_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
