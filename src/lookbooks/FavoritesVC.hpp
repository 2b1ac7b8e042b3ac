#pragma once
// "Favorites": three paged tabs with the signed-in person's favourite designers (designer rows),
// favourite items and favourite lookbooks (each a deck of cards that can turn into a grid). The
// designers and items are asked for when the screen loads; a list that could not be had says so in
// one line and is asked for again when the screen appears again or the app becomes active again.
// The lookbook tab has no request of its own and fills from the favourite notifications; while
// empty, one line says so. Afterwards all three follow the app-wide favourite, lookbook-change and
// lookbook-deletion notifications.

#include <memory>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/discovery/DazzoableView.hpp"
#include "src/discovery/DazzoableViewDelegate.hpp"
#include "src/shop/DesignerTableCell.hpp"
#include "src/ui/EmptyStateLine.hpp"
#include "src/ui/PagedTabBarView.hpp"

namespace kit {
struct Notification;
}

namespace tavlin {

class ClothItem;
class Designer;
class FolioItem;

class FavoritesVC : public kit::ViewController,
                    public kit::TableViewDataSource,
                    public kit::TableViewDelegate,
                    public DazzoableViewDelegate,
                    public DesignerTableCellDelegate,
                    private kelbrin::DisposeLog<FavoritesVC> {
 public:
  static constexpr char kTabPrefix[] = "FavoritesVC";
  static constexpr char kTitle[] = "Favorites";
  static constexpr char kDesignersTableViewIdentifier[] = "FavoritesVC.designersTableView";
  static constexpr char kPageScrollViewIdentifier[] = "FavoritesVC.pageScrollView";
  static constexpr char kItemViewStyleButtonIdentifier[] = "FavoritesVC.itemViewStyleButton";
  static constexpr char kFolioViewStyleButtonIdentifier[] = "FavoritesVC.folioViewStyleButton";
  static constexpr char kSearchButtonIdentifier[] = "FavoritesVC.searchButton";
  static constexpr char kMenuButtonIdentifier[] = "FavoritesVC.menuButton";
  static constexpr char kDesignersEmptyIdentifier[] = "FavoritesVC.designers.empty";
  static constexpr char kItemsEmptyIdentifier[] = "FavoritesVC.items.empty";
  static constexpr char kFoliosLineIdentifier[] = "FavoritesVC.folios.line";
  static constexpr char kNoDesignersText[] = "No favorite designers yet";
  static constexpr char kNoItemsText[] = "No favorite items yet";
  // The page asks for nothing: it holds the lookbooks favourited while the screen is open, and
  // says so while it holds none.
  static constexpr char kFoliosPageText[] =
      "Lookbooks you favorite while this screen is open show here.";
  static constexpr char kDesignersFailureText[] =
      "Unable to get designer list at the moment, please make sure you have internet connection "
      "and try later";
  static constexpr char kItemsFailureText[] =
      "Unable to get favorite items at the moment, please make sure you have internet connection "
      "and try later";
  static constexpr char kGridImageName[] = "grid_dark";
  static constexpr char kStackImageName[] = "icon_stack_dark";
  static constexpr double kNavBarHeight = 44;
  static constexpr double kTabBarHeight = 44;
  static constexpr double kStyleButtonWidth = 44;

  FavoritesVC();
  ~FavoritesVC() override;

  int tabBarIndex() const { return tabBarIndex_; }
  void setTabBarIndex(int index);
  int tappedTabBarIndex() const { return tappedTabBarIndex_; }

  const std::vector<std::shared_ptr<Designer>>& designers() const { return designers_; }
  const std::vector<std::shared_ptr<ClothItem>>& clothItems() const { return clothItems_; }
  const std::vector<std::shared_ptr<ClothItem>>& folioItems() const { return folioItems_; }
  const std::shared_ptr<DazzoableView>& itemDazzoableView() const { return itemDazzoableView_; }
  const std::shared_ptr<DazzoableView>& folioDazzoableView() const { return folioDazzoableView_; }
  const std::shared_ptr<kit::ScrollView>& pageScrollView() const { return pageScrollView_; }
  const std::shared_ptr<kit::TableView>& designersTableView() const { return designersTableView_; }
  const std::shared_ptr<kit::Button>& itemViewStyleButton() const { return itemViewStyleButton_; }
  const std::shared_ptr<kit::Button>& folioViewStyleButton() const { return folioViewStyleButton_; }
  const std::shared_ptr<PagedTabBarView>& tabBarView() const { return tabBarView_; }

  // Actions.
  void tabBarButtonTapped(kit::Button& sender);
  void viewStyleButtonTapped(kit::Button& sender);
  void searchButtonTapped(kit::Button& sender);
  void menuButtonTapped(kit::Button& sender);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  void scrollViewDidScroll(kit::ScrollView& scrollView) override;
  int numberOfRowsInSection(kit::TableView&, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& table,
                                                   const kit::IndexPath& path) override;
  std::optional<double> heightForRowAt(kit::TableView&, const kit::IndexPath&) override {
    return 72;
  }
  void didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) override;
  void noMoreItemViewDidTapExploreNow(NoMoreItemView& view) override;

 private:
  // The parts of the screen, built in this order when it loads.
  void buildNavBar();
  void buildTabBar();
  void buildPages();
  void observeFavoriteChanges();
  void buildEmptyLines();
  // Asks for the designers and the items, and again for a failed list when the app comes back.
  void loadFavoriteLists();
  // Each asks unless its request is out already.
  void loadDesigners();
  void loadItems();
  // The lists whose last load failed ask again.
  void reloadFailedLists();
  // Builds the decks that are not there yet; a new item deck brings its page into view with its
  // style button (faded in when `animated`).
  void setupDazzoableViews(bool animated);
  void setTabBarIndex(int index, bool animated);
  void applyStyle(DazzoableView& deck, kit::Button& button, DazzoableView::ViewStyle style);
  void selectTabBarButton(const std::shared_ptr<kit::Button>& button, bool animated);
  // A deck's style button shows while its page is the tab `tab`, however the page was reached.
  void showStyleButtons(int tab, bool animated);
  static void refresh(const std::shared_ptr<DazzoableView>& deck,
                      const std::vector<std::shared_ptr<ClothItem>>& items);
  void didUpdateFavoriteDesigner(const kit::Notification& notification);
  void didUpdateFavoriteClothItem(const kit::Notification& notification);
  void didUpdateFavoriteFolioItem(const kit::Notification& notification);
  void didDeleteFolioItem(const kit::Notification& notification);
  void didUpdateFolioItem(const kit::Notification& notification);

  std::shared_ptr<DazzoableView> folioDazzoableView_;
  std::shared_ptr<kit::Button> folioViewStyleButton_;
  std::shared_ptr<DazzoableView> itemDazzoableView_;
  std::shared_ptr<kit::Button> itemViewStyleButton_;
  std::shared_ptr<kit::ScrollView> pageScrollView_;
  std::shared_ptr<kit::TableView> designersTableView_;
  std::shared_ptr<kit::View> folioContainer_;
  std::vector<std::shared_ptr<ClothItem>> folioItems_;  // lookbooks, shown as deck items
  std::shared_ptr<kit::View> itemContainer_;
  std::vector<std::shared_ptr<ClothItem>> clothItems_;
  std::shared_ptr<kit::View> navBarView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> searchButton_;
  std::shared_ptr<kit::Button> menuButton_;
  std::shared_ptr<PagedTabBarView> tabBarView_;
  PagedTabs::Follower tabFollower_;
  int tappedTabBarIndex_ = 0;
  int tabBarIndex_ = 0;
  std::vector<std::shared_ptr<Designer>> designers_;
  EmptyStateLine designersEmptyLine_;
  EmptyStateLine itemsEmptyLine_;
  EmptyStateLine foliosLine_;
  bool loadingDesigners_ = false;
  bool loadingItems_ = false;
  std::vector<kit::ObserverToken> observers_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
