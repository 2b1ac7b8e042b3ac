/*
 * Builds the add-items screen in viewDidLoad, part by part, and then acts as the data source and
 * delegate for every page. The two item grids share one set of collection-view callbacks, which
 * choose the favourites list or the tray list by comparing the view that asks. The category page
 * reads clothItemCateories_. Replies from the services arrive through replies_, refill a list,
 * reload its page and report the new count to that page's empty-state line. A favourite-change
 * notification keeps the favourites grid in step after that.
 */
#include "src/lookbooks/AddItemsVC.hpp"

#include <algorithm>

#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/discovery/AllItemsVC.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/LookbookGrid.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FeaturedCategory.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/BarButtons.hpp"
#include "src/ui/PagedTabs.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

AddItemsVC::AddItemsVC() = default;
AddItemsVC::~AddItemsVC() = default;

// Creates one item grid, registers the item card and makes this screen its delegate and data
// source, so both grids use the same callbacks below. It adds the grid to pageScrollView_, so it
// can only run after buildTabs has created that view. The grid's frame is set later by
// viewDidLayoutSubviews.
std::shared_ptr<kit::CollectionView> AddItemsVC::makeGrid(const char* identifier) {
  auto grid = std::make_shared<kit::CollectionView>(
      kit::Rect(), std::make_shared<kit::CollectionViewFlowLayout>());
  grid->accessibilityIdentifier = identifier;
  grid->setBackgroundColor(kit::Color::white(0.96));
  grid->registerCell<ClothItemCollectionCell>(ClothItemCollectionCell::kReuseIdentifier);
  const auto self = sharedAs<AddItemsVC>();
  grid->setDelegate(self);
  grid->setDataSource(self);
  pageScrollView_->addSubview(grid);
  return grid;
}

// The order matters: buildTabs creates pageScrollView_, which the pages are added to; the layout
// call needs every view from the earlier steps; the empty lines attach to pages made in
// buildPages. The loads come last, so their replies find the grids, the table and the lines in
// place.
void AddItemsVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  view()->setBackgroundColor(kit::Color::white());
  buildStatusBar();
  buildNavBar();
  buildTabs();
  // The handler captures this; the returned token is kept in favoriteObserver_.
  favoriteObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::didUpdateFavoriteClothItem, nullptr,
      [this](const kit::Notification& notification) { didUpdateFavoriteClothItem(notification); });
  buildPages();
  viewDidLayoutSubviews();
  buildEmptyLines();
  loadFavorites();
  loadCategories();
}

void AddItemsVC::buildStatusBar() {
  statusBarView_ = std::make_shared<kit::View>();
  statusBarView_->setBackgroundColor(kit::Color::white());
  view()->addSubview(statusBarView_);
}

void AddItemsVC::buildNavBar() {
  const auto self = sharedAs<AddItemsVC>();
  navBarView_ = std::make_shared<kit::View>();
  navBarView_->setBackgroundColor(kit::Color::white());
  view()->addSubview(navBarView_);
  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->setText("ADD ITEMS");
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  titleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 16));
  titleLabel_->setTextColor(accentColor);
  navBarView_->addSubview(titleLabel_);
  backButton_ = BarButtons::back(kBackButtonIdentifier);
  backButton_->addTarget(self, &AddItemsVC::backButtonTapped, kit::ControlEvent::touchUpInside);
  navBarView_->addSubview(backButton_);
  searchButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  searchButton_->accessibilityIdentifier = kSearchButtonIdentifier;
  searchButton_->setTitle("Search", kit::ControlState::normal);
  searchButton_->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
  searchButton_->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 14));
  searchButton_->addTarget(self, &AddItemsVC::searchButtonTapped, kit::ControlEvent::touchUpInside);
  navBarView_->addSubview(searchButton_);
}

// The tab bar and the paging view are built together because the follower ties them: scrolling the
// pages moves the tab selection through setTabBarIndex.
void AddItemsVC::buildTabs() {
  tabBarView_ = std::make_shared<PagedTabBarView>(
      std::vector<std::string>{"FAVORITES", "ALL ITEMS", "TRAY"}, kTabPrefix);
  tabBarView_->connect(sharedAs<AddItemsVC>(), &AddItemsVC::tabBarButtonTapped);
  view()->addSubview(tabBarView_);
  pageScrollView_ = std::make_shared<kit::ScrollView>();
  pageScrollView_->accessibilityIdentifier = kPageScrollViewIdentifier;
  pageScrollView_->isPagingEnabled = true;
  tabFollower_ = tabBarView_->follower(pageScrollView_, [this](int tab) { setTabBarIndex(tab); });
  tabFollower_.tabPageOffset = PagedTabs::pageOffset;
  view()->addSubview(pageScrollView_);
  // The page view is added after the tab bar, so the bar is brought forward to draw it and its
  // bottom shadow over the pages.
  view()->bringSubviewToFront(*tabBarView_);
  kelbrin::UIUtil::addShadowTo(*tabBarView_, std::nullopt, kelbrin::ShadowPosition::bottom,
                               UIUtil::screenSide(), 4, kit::Color::black());
  // Tab 0 starts selected, matching the initial value of tabBarIndex_.
  tabBarView_->setSelectedTabBarButton(tabBarView_->button(0));
  tabBarView_->tabBarIndicator()->setBackgroundColor(accentColor);
}

// Adds the pages in tab order: favourites grid, category list as a child view controller, tray
// grid. The list's delegate is this screen, so its sections and rows come from the
// CollapsibleTableViewDelegate methods below.
void AddItemsVC::buildPages() {
  favoriteCollectionView_ = makeGrid(kFavoriteCollectionViewIdentifier);
  allItemsVC_ = std::make_shared<AllItemsVC>();
  allItemsVC_->setDelegate(sharedAs<AddItemsVC>());
  allItemsVC_->tableView()->registerCell<kit::TableViewCell>(kCategoryCellIdentifier);
  addChild(allItemsVC_);
  pageScrollView_->addSubview(allItemsVC_->view());
  allItemsVC_->didMove(this);
  folioTrayCollectionView_ = makeGrid(kFolioTrayCollectionViewIdentifier);
  pageScrollView_->setDelegate(sharedAs<AddItemsVC>());
}

// The tray is marked loaded at once, since no request fills it; the other two lines wait for their
// replies.
void AddItemsVC::buildEmptyLines() {
  favoritesEmptyLine_.attach(*favoriteCollectionView_, kNoFavoritesText, kFavoritesEmptyIdentifier);
  categoriesEmptyLine_.attach(*allItemsVC_->tableView(), kNoCategoriesText,
                              kCategoriesEmptyIdentifier);
  trayEmptyLine_.attach(*folioTrayCollectionView_, kEmptyTrayText, kTrayEmptyIdentifier);
  trayEmptyLine_.loaded(folioTrayClothItems_.size());
}

// A non-empty reply replaces the held favourites and reloads the grid, while an empty reply leaves
// both as they were. Either way the empty line gets the count. When nobody is signed in, nothing
// is requested and the line gets the current count, which is zero at load.
void AddItemsVC::loadFavorites() {
  if (currentUser) {
    ClothItemService::getFavoritedItemList(currentUser->id, replies_.wrap([this](auto result) {
      if (!result.items.empty()) {
        favoriteClothItems_ = std::move(result.items);
        favoriteCollectionView_->reloadData();
      }
      favoritesEmptyLine_.loaded(favoriteClothItems_.size());
    }));
  } else {
    favoritesEmptyLine_.loaded(favoriteClothItems_.size());
  }
}

// The reply replaces the categories even when it is empty, then reloads the table, whose counts
// are read from clothItemCateories_.
void AddItemsVC::loadCategories() {
  FolioItemService::getClothItemCategories(replies_.wrap([this](auto result) {
    clothItemCateories_ = std::move(result.categories);
    allItemsVC_->reloadTable();
    categoriesEmptyLine_.loaded(clothItemCateories_.size());
  }));
}

// Stacks the status bar, nav bar and tab bar from the top and gives the rest to the pages, which
// sit side by side one width apart. For example, a 375 by 812 view with statusBarHeight 44 puts
// the tab bar at y 88 and the pages at y 132 with a height of 680. The tray page starts at x 750
// and the content is 1125 wide.
void AddItemsVC::viewDidLayoutSubviews() {
  const kit::Rect b = view()->bounds();
  const double top = statusBarHeight;
  statusBarView_->setFrame(kit::Rect(0, 0, b.width(), top));
  navBarView_->setFrame(kit::Rect(0, top, b.width(), kNavBarHeight));
  backButton_->setFrame(kit::Rect(4, 0, 44, kNavBarHeight));
  // The title keeps 80 points clear on each side for the buttons; below a width of 160 it clamps
  // to zero.
  titleLabel_->setFrame(kit::Rect(80, 0, std::max(0.0, b.width() - 160), kNavBarHeight));
  searchButton_->setFrame(kit::Rect(b.width() - 76, 0, 72, kNavBarHeight));
  tabBarView_->setFrame(kit::Rect(0, top + kNavBarHeight, b.width(), kTabBarHeight));
  const double pagesTop = top + kNavBarHeight + kTabBarHeight;
  const double pageHeight = std::max(0.0, b.height() - pagesTop);
  // The pages keep their place when the screen lays out again.
  const kit::Point offset = pageScrollView_->contentOffset();
  pageScrollView_->setFrame(kit::Rect(0, pagesTop, b.width(), pageHeight));
  favoriteCollectionView_->setFrame(kit::Rect(0, 0, b.width(), pageHeight));
  allItemsVC_->view()->setFrame(kit::Rect(b.width(), 0, b.width(), pageHeight));
  folioTrayCollectionView_->setFrame(kit::Rect(2 * b.width(), 0, b.width(), pageHeight));
  pageScrollView_->setContentSize(kit::Size(3 * b.width(), pageHeight));
  pageScrollView_->setContentOffset(offset);
  // The edit mode's banner lies over the foot of the pages: each list ends above it, so its last
  // row can be scrolled into full view.
  const double bottom =
      dynamic_cast<EditFolioNav*>(navigationController().get()) ? EditFolioNav::kBannerHeight : 0;
  // Only a differing bottom inset is written, so a layout pass that changes nothing leaves the
  // lists alone; the other edges keep their values.
  for (kit::ScrollView* list : std::initializer_list<kit::ScrollView*>{
           favoriteCollectionView_.get(), allItemsVC_->tableView().get(),
           folioTrayCollectionView_.get()}) {
    auto inset = list->contentInset();
    if (inset.bottom != bottom) {
      inset.bottom = bottom;
      list->setContentInset(inset);
    }
  }
}

// Ignores the current tab and any index without a button. Otherwise it records the index and moves
// the bar's selection across the screen width.
void AddItemsVC::setTabBarIndex(int index) {
  auto button = tabBarView_->button(index);
  if (index == tabBarIndex_ || !button)
    return;
  tabBarIndex_ = index;
  tabBarView_->selectTab(index, UIUtil::screenSide());
}

// The button's tag is taken as its tab index and is passed to the follower together with the tab
// now shown.
void AddItemsVC::tabBarButtonTapped(kit::Button& sender) {
  tabFollower_.tabTapped(sender.tag(), tabBarIndex_);
}

void AddItemsVC::scrollViewDidScroll(kit::ScrollView& scrollView) {
  tabFollower_.scrolled(scrollView);
}

// Any other collection view gets no items.
int AddItemsVC::numberOfItemsInSection(kit::CollectionView& collectionView, int) {
  if (&collectionView == favoriteCollectionView_.get())
    return static_cast<int>(favoriteClothItems_.size());
  if (&collectionView == folioTrayCollectionView_.get())
    return static_cast<int>(folioTrayClothItems_.size());
  return 0;
}

// Any view other than the favourites grid reads the tray list, and a row past the list leaves the
// dequeued card unchanged. Every card reports to this screen, so the card's add-to-lookbook button
// works here, and that button is made fully opaque.
std::shared_ptr<kit::CollectionViewCell> AddItemsVC::cellForItemAt(
    kit::CollectionView& collectionView,
    const kit::IndexPath& path) {
  auto cell = std::static_pointer_cast<ClothItemCollectionCell>(
      collectionView.dequeueReusableCell(ClothItemCollectionCell::kReuseIdentifier, path));
  const auto& items =
      &collectionView == favoriteCollectionView_.get() ? favoriteClothItems_ : folioTrayClothItems_;
  const auto row = static_cast<std::size_t>(path.item());
  if (row < items.size())
    cell->configure(items[row]);
  if (const auto& itemView = cell->clothItemView()) {
    itemView->setDelegate(sharedAs<AddItemsVC>());
    itemView->addToFolioButton()->setAlpha(1);
  }
  kelbrin::UIUtil::addShadowTo(*cell, std::nullopt, kelbrin::ShadowPosition::all, 0.5, 0.5,
                               kit::Color::black());
  return cell;
}

// Chooses the list as cellForItemAt does; a row outside it opens nothing.
void AddItemsVC::didSelectItemAt(kit::CollectionView& collectionView, const kit::IndexPath& path) {
  const auto& items =
      &collectionView == favoriteCollectionView_.get() ? favoriteClothItems_ : folioTrayClothItems_;
  const auto row = static_cast<std::size_t>(path.item());
  if (row < items.size())
    UIUtil::showClothItem(items[row], sharedAs<kit::ViewController>());
}

// Two columns across the grid's width, with the height LookbookGrid derives from that width and
// numberOfTitleLabel.
std::optional<kit::Size> AddItemsVC::sizeForItemAt(kit::CollectionView& collectionView,
                                                   kit::CollectionViewLayout&,
                                                   const kit::IndexPath&) {
  const double width = LookbookGrid::cardWidth(collectionView.frame().width(), 2);
  return kit::Size(width, LookbookGrid::itemCardHeight(width, numberOfTitleLabel));
}

std::optional<kit::EdgeInsets> AddItemsVC::insetForSectionAt(kit::CollectionView&,
                                                             kit::CollectionViewLayout&,
                                                             int) {
  return LookbookGrid::insets();
}

std::optional<double> AddItemsVC::minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                                 kit::CollectionViewLayout&,
                                                                 int) {
  return LookbookGrid::kSpacing;
}

std::optional<double> AddItemsVC::minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                                      kit::CollectionViewLayout&,
                                                                      int) {
  return LookbookGrid::kSpacing;
}

// A zero size means the grids show no section header.
std::optional<kit::Size> AddItemsVC::referenceSizeForHeaderInSection(kit::CollectionView&,
                                                                     kit::CollectionViewLayout&,
                                                                     int) {
  return kit::Size(0, 0);
}

int AddItemsVC::numberOfSections(kit::CollapsibleTableViewController&) {
  return static_cast<int>(clothItemCateories_.size());
}

int AddItemsVC::numberOfRowsInSection(kit::CollapsibleTableViewController&, int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= clothItemCateories_.size())
    return 0;
  const auto& subcategories = clothItemCateories_[static_cast<std::size_t>(section)]->subcategories;
  return subcategories ? static_cast<int>(subcategories->size()) : 0;
}

// Returns null for a section or row outside the lists, or for a category with no sub-categories.
// cellForRowAt then shows a blank row and didSelectRowAt ignores the tap.
std::shared_ptr<FeaturedCategory> AddItemsVC::subcategory(const kit::IndexPath& path) const {
  if (path.section < 0 || static_cast<std::size_t>(path.section) >= clothItemCateories_.size())
    return nullptr;
  const auto& subcategories =
      clothItemCateories_[static_cast<std::size_t>(path.section)]->subcategories;
  if (!subcategories || path.row < 0 || static_cast<std::size_t>(path.row) >= subcategories->size())
    return nullptr;
  return (*subcategories)[static_cast<std::size_t>(path.row)];
}

// If the table returns no cell, a default-style cell is made under the same identifier.
std::shared_ptr<kit::TableViewCell> AddItemsVC::cellForRowAt(kit::CollapsibleTableViewController&,
                                                             kit::TableView& table,
                                                             const kit::IndexPath& path) {
  auto cell = table.dequeueReusableCell(kCategoryCellIdentifier);
  if (!cell)
    cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::default_,
                                                kCategoryCellIdentifier);
  const auto category = subcategory(path);
  cell->textLabel()->setText(category ? category->name.value_or("") : "");
  cell->textLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 12));
  return cell;
}

std::optional<std::string> AddItemsVC::titleForHeaderInSection(kit::CollapsibleTableViewController&,
                                                               int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= clothItemCateories_.size())
    return std::nullopt;
  return clothItemCateories_[static_cast<std::size_t>(section)]->name;
}

// Deselects first, so the highlight clears even for an ignored tap. The flag clears in the reply,
// before the grid-only collection screen opens. That screen's item cards report to this screen, so
// their add-to-lookbook buttons still act here.
void AddItemsVC::didSelectRowAt(kit::CollapsibleTableViewController&,
                                kit::TableView& table,
                                const kit::IndexPath& path) {
  table.deselectRow(path, true);
  const auto category = subcategory(path);
  if (!category || openingSubcategory_)
    return;
  openingSubcategory_ = true;
  FeaturedService::getItemsByCategoryID(
      category->id, 0, FeaturedService::ItemListEndpoint::itemsByCategory,
      replies_.wrap([this, category](auto result) {
        openingSubcategory_ = false;
        CollectionsVCSetup collections;
        collections.collectionType =
            CollectionVCType{CollectionVCType::Kind::itemCategory, category->id};
        collections.clothItems = std::move(result.items);
        collections.collectionMode = CollectionVCMode::gridViewOnly;
        collections.clothItemViewDelegate = sharedAs<AddItemsVC>();
        collections.collectionTitle = category->name.value_or("");
        pushOrPresent(*this, Screens::shared().collectionsVC(std::move(collections)), true);
      }));
}

// The search factory may be unset or may return nothing; the tap then does nothing.
void AddItemsVC::searchButtonTapped(kit::Button&) {
  const auto& make = Screens::shared().makeGlobalSearchVC;
  if (auto search = make ? make(false) : nullptr)
    pushOrPresent(*this, search, true);
}

void AddItemsVC::backButtonTapped(kit::Button&) {
  goBack(*this, true);
}

// Matches items by id. A newly favourited item that is not yet held is appended, and an
// unfavourited held item is removed. Any other case returns without a reload. For example, with
// favourites [a, b], a notification that b is no longer favourited leaves [a], reloads the grid
// and reports one row.
void AddItemsVC::didUpdateFavoriteClothItem(const kit::Notification& notification) {
  const auto item = notification.userInfoObject<ClothItem>(UserInfoKey::kClothItem);
  if (!item)
    return;
  auto found = std::find_if(favoriteClothItems_.begin(), favoriteClothItems_.end(),
                            [&](const auto& held) { return held->id == item->id; });
  if (item->isFavorited && found == favoriteClothItems_.end())
    favoriteClothItems_.push_back(item);
  else if (!item->isFavorited && found != favoriteClothItems_.end())
    favoriteClothItems_.erase(found);
  else
    return;
  favoriteCollectionView_->reloadData();
  favoritesEmptyLine_.rowsChanged(favoriteClothItems_.size());
}

}  // namespace tavlin
