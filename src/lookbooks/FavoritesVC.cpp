/*
 * Shows the signed-in person's favourites on three horizontally paged tabs: a table of designers,
 * a deck of items and a deck of lookbooks, under a self-drawn bar with menu, search and per-page
 * view-style buttons. viewDidLoad builds the bar, the tabs and the pages, subscribes to favourite
 * and lookbook notifications, and then asks the services for designers and items. Lookbooks arrive
 * only through those notifications while the screen exists. Each page's empty line is told of
 * loads, failures and row counts. A list whose request failed is asked for again when the screen
 * reappears or the app becomes active.
 */
#include "src/lookbooks/FavoritesVC.hpp"

#include <algorithm>
#include <cmath>

#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/DesignerService.hpp"
#include "src/lookbooks/SideMenu.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Designer.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/PagedTabs.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// Bar buttons share a dark gray Avenir Next Medium 14 title; icon buttons pass an empty title and
// get their picture later.
std::shared_ptr<kit::Button> favoritesButton(const char* identifier, const std::string& title) {
  auto button = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  button->accessibilityIdentifier = identifier;
  button->setTitle(title, kit::ControlState::normal);
  button->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
  button->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 14));
  return button;
}

// Whether `list` holds an entry with this identifier, and where.
template <class T>
typename std::vector<std::shared_ptr<T>>::iterator favoritesFind(
    std::vector<std::shared_ptr<T>>& list,
    const std::string& id) {
  // A linear pass over the held entries; if an id were held twice, the first one is found. The
  // notification handlers below never add an id that is already held.
  return std::find_if(list.begin(), list.end(), [&](const auto& held) { return held->id == id; });
}

}  // namespace

FavoritesVC::FavoritesVC() = default;
FavoritesVC::~FavoritesVC() = default;

// The order matters: the pages need tabBarView_ for their follower, and the empty lines need the
// pages they attach to.
void FavoritesVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  view()->setBackgroundColor(kit::Color::white());
  buildNavBar();
  buildTabBar();
  buildPages();
  observeFavoriteChanges();
  // Layout runs by hand here so that the page containers have their real size before the decks are
  // built from their bounds.
  viewDidLayoutSubviews();
  buildEmptyLines();
  // The window paints a pushed screen at once, long before it has appeared: its first frame
  // shows the items' page, its deck and its style button as they stay.
  setupDazzoableViews(false);
  // Fetching comes last, so that the decks and empty lines already exist when replies update them.
  loadFavoriteLists();
}

void FavoritesVC::buildNavBar() {
  // Targets and delegates take this shared pointer to the screen.
  const auto self = sharedAs<FavoritesVC>();
  navBarView_ = std::make_shared<kit::View>();
  navBarView_->setBackgroundColor(kit::Color::white());
  view()->addSubview(navBarView_);
  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  titleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 17));
  titleLabel_->setTextColor(accentColor);
  titleLabel_->setText(kTitle);
  navBarView_->addSubview(titleLabel_);
  menuButton_ = favoritesButton(kMenuButtonIdentifier, "");
  BarControls::showMenu(*menuButton_);
  menuButton_->addTarget(self, &FavoritesVC::menuButtonTapped, kit::ControlEvent::touchUpInside);
  searchButton_ = favoritesButton(kSearchButtonIdentifier, "Search");
  searchButton_->addTarget(self, &FavoritesVC::searchButtonTapped,
                           kit::ControlEvent::touchUpInside);
  itemViewStyleButton_ = favoritesButton(kItemViewStyleButtonIdentifier, "");
  folioViewStyleButton_ = favoritesButton(kFolioViewStyleButtonIdentifier, "");
  // Only the lookbooks' button gets a picture here, because applyStyle is run only for the items'
  // deck at setup.
  folioViewStyleButton_->setImage(kit::Image::named(kGridImageName), kit::ControlState::normal);
  // Each shows with its own page only.
  for (const auto& button : {itemViewStyleButton_, folioViewStyleButton_}) {
    button->addTarget(self, &FavoritesVC::viewStyleButtonTapped, kit::ControlEvent::touchUpInside);
    // Both style buttons start hidden, at once and without animation; showStyleButtons reveals one
    // per page.
    kelbrin::UIUtil::hide(true, *button, 0, false);
  }
  for (const auto& button :
       {menuButton_, searchButton_, itemViewStyleButton_, folioViewStyleButton_})
    navBarView_->addSubview(button);
}

void FavoritesVC::buildTabBar() {
  tabBarView_ = std::make_shared<PagedTabBarView>(
      std::vector<std::string>{"DESIGNERS", "ITEMS", "LOOKBOOKS"}, kTabPrefix);
  tabBarView_->connect(sharedAs<FavoritesVC>(), &FavoritesVC::tabBarButtonTapped);
  view()->addSubview(tabBarView_);
  kelbrin::UIUtil::addShadowTo(*tabBarView_, std::nullopt, kelbrin::ShadowPosition::bottom,
                               UIUtil::screenSide(), 4, kit::Color::black());
  // Only the first button is marked as selected here; tabBarIndex_ is set later by setTabBarIndex.
  tabBarView_->setSelectedTabBarButton(tabBarView_->button(0));
  tabBarView_->tabBarIndicator()->setBackgroundColor(accentColor);
}

void FavoritesVC::buildPages() {
  const auto self = sharedAs<FavoritesVC>();
  pageScrollView_ = std::make_shared<kit::ScrollView>();
  pageScrollView_->accessibilityIdentifier = kPageScrollViewIdentifier;
  pageScrollView_->isPagingEnabled = true;
  // The follower reports the page the pager settles on through setTabBarIndex, which animates the
  // change.
  tabFollower_ = tabBarView_->follower(pageScrollView_, [this](int tab) { setTabBarIndex(tab); });
  // Page offsets use the screen side as the page width, matching the offset set in
  // setupDazzoableViews.
  tabFollower_.tabPageOffset = [](int tab, double) {
    return PagedTabs::pageOffset(tab, UIUtil::screenSide());
  };
  // A tapped tab is recorded before the pager scrolls to it.
  tabFollower_.willScrollToTab = [this](int tab) { tappedTabBarIndex_ = tab; };
  view()->addSubview(pageScrollView_);
  // The tab bar is raised above the pager so that its bottom shadow falls over the pages.
  view()->bringSubviewToFront(*tabBarView_);
  // The designers' list; the items' and lookbooks' pages hold the decks, made as they arrive.
  designersTableView_ = std::make_shared<kit::TableView>();
  designersTableView_->accessibilityIdentifier = kDesignersTableViewIdentifier;
  designersTableView_->setTableFooterView(std::make_shared<kit::View>());
  designersTableView_->setDelegate(self);
  designersTableView_->setDataSource(self);
  designersTableView_->registerCell<DesignerTableCell>(DesignerTableCell::kReuseIdentifier);
  itemContainer_ = std::make_shared<kit::View>();
  folioContainer_ = std::make_shared<kit::View>();
  for (const auto& page : std::initializer_list<std::shared_ptr<kit::View>>{
           designersTableView_, itemContainer_, folioContainer_})
    pageScrollView_->addSubview(page);
  // The pager's delegate is this screen seen as a TableViewDelegate, so its scrolls reach
  // scrollViewDidScroll and from there tabFollower_.
  pageScrollView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
}

void FavoritesVC::observeFavoriteChanges() {
  auto& center = kit::NotificationCenter::defaultCenter();
  // Each observer runs a member handler on this screen; its token is kept in observers_.
  auto observe = [&](const char* name, void (FavoritesVC::*handler)(const kit::Notification&)) {
    observers_.push_back(center.addObserver(
        name, nullptr, [this, handler](const kit::Notification& n) { (this->*handler)(n); }));
  };
  observe(NotificationName::didUpdateFavoriteDesigner, &FavoritesVC::didUpdateFavoriteDesigner);
  observe(NotificationName::didUpdateFavoriteClothItem, &FavoritesVC::didUpdateFavoriteClothItem);
  observe(NotificationName::didUpdateFavoriteFolioItem, &FavoritesVC::didUpdateFavoriteFolioItem);
  observe(NotificationName::didDeleteFolioItem, &FavoritesVC::didDeleteFolioItem);
  observe(NotificationName::didUpdateFolioItem, &FavoritesVC::didUpdateFolioItem);
}

void FavoritesVC::buildEmptyLines() {
  designersEmptyLine_.attach(*designersTableView_, kNoDesignersText, kDesignersEmptyIdentifier);
  itemsEmptyLine_.attach(*itemContainer_, kNoItemsText, kItemsEmptyIdentifier);
  // The lookbooks page has no request of its own: it fills only from the favourites made while
  // the screen exists, so it cannot tell that there are none, and while empty its line says what
  // it shows instead.
  foliosLine_.attach(*folioContainer_, kFoliosPageText, kFoliosLineIdentifier);
  // At load folioItems_ is normally empty, so the line shows its explanatory text until a
  // favourite arrives.
  foliosLine_.loaded(folioItems_.size());
}

void FavoritesVC::loadFavoriteLists() {
  // With no user, nothing is fetched: the designers' and items' pages show empty at once, and no
  // activation observer is added.
  if (!currentUser) {
    designersEmptyLine_.loaded(0);
    itemsEmptyLine_.loaded(0);
    return;
  }
  loadDesigners();
  loadItems();
  // Back in the app, lists that could not be had ask again: the connection may be back.
  observers_.push_back(kit::NotificationCenter::defaultCenter().addObserver(
      kit::Application::didBecomeActiveNotification, nullptr,
      replies_.wrap([this](const kit::Notification&) {
        // Only a screen that is in a window refetches; one that is off screen waits for
        // viewWillAppear.
        if (view()->window())
          reloadFailedLists();
      })));
}

void FavoritesVC::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  reloadFailedLists();
}

// Only lists whose empty line is marked as failed are fetched again, so reappearing never reloads
// a list that loaded.
void FavoritesVC::reloadFailedLists() {
  if (designersEmptyLine_.hasFailed())
    loadDesigners();
  if (itemsEmptyLine_.hasFailed())
    loadItems();
}

void FavoritesVC::loadDesigners() {
  // loadingDesigners_ keeps overlapping triggers, such as reappearing and reactivating at once,
  // down to one request.
  if (loadingDesigners_ || !currentUser)
    return;
  loadingDesigners_ = true;
  // The line is hidden while the request runs, so no stale empty or failure text shows.
  designersEmptyLine_.hide();
  DesignerService::getFavoritedDesignerList(
      currentUser->id, replies_.wrap([this](auto, auto, bool success, auto designers) {
        loadingDesigners_ = false;
        // An empty reply keeps the designers already held rather than clearing them.
        if (!designers.empty()) {
          designers_ = std::move(designers);
          designersTableView_->reloadData();
        }
        // A failure shows only when nothing is held; for example, a failed refetch while 3
        // designers are held reports loaded(3) and keeps the rows.
        if (!success && designers_.empty())
          designersEmptyLine_.failed(kDesignersFailureText);
        else
          designersEmptyLine_.loaded(designers_.size());
      }));
}

// This follows loadDesigners, with its own in-flight flag and line.
void FavoritesVC::loadItems() {
  if (loadingItems_ || !currentUser)
    return;
  loadingItems_ = true;
  itemsEmptyLine_.hide();
  ClothItemService::getFavoritedItemList(currentUser->id, replies_.wrap([this](auto result) {
    loadingItems_ = false;
    if (!result.items.empty()) {
      clothItems_ = std::move(result.items);
      // The items deck takes its list when it is made, so new items rebuild it;
      // setupDazzoableViews then skips the existing lookbooks deck and reselects the items' page.
      // If the deck does not exist yet, it is later built from clothItems_.
      if (itemDazzoableView_) {
        itemDazzoableView_->removeFromSuperview();
        itemDazzoableView_ = nullptr;
        setupDazzoableViews(true);
      }
    }
    if (!result.success && clothItems_.empty())
      itemsEmptyLine_.failed(kItemsFailureText);
    else
      itemsEmptyLine_.loaded(clothItems_.size());
  }));
}

void FavoritesVC::viewDidLayoutSubviews() {
  const kit::Rect b = view()->bounds();
  const double top = statusBarHeight;
  navBarView_->setFrame(kit::Rect(0, 0, b.width(), top + kNavBarHeight));
  menuButton_->setFrame(kit::Rect(4, top, 44, kNavBarHeight));
  // The title keeps 96 points clear on each side; for example, a width of 375 gives a width of
  // 183, and it never goes below 0.
  titleLabel_->setFrame(kit::Rect(96, top, std::max(0.0, b.width() - 192), kNavBarHeight));
  searchButton_->setFrame(kit::Rect(b.width() - 76, top, 72, kNavBarHeight));
  // The style buttons, one picture each, share one place left of Search.
  for (const auto& button : {itemViewStyleButton_, folioViewStyleButton_})
    button->setFrame(kit::Rect(searchButton_->frame().minX() - kStyleButtonWidth, top,
                               kStyleButtonWidth, kNavBarHeight));
  tabBarView_->setFrame(kit::Rect(0, top + kNavBarHeight, b.width(), kTabBarHeight));
  const double pagesTop = top + kNavBarHeight + kTabBarHeight;
  const double height = std::max(0.0, b.height() - pagesTop);
  // The offset is saved and put back so that resizing the pager and its content keeps the current
  // page in view.
  const kit::Point offset = pageScrollView_->contentOffset();
  pageScrollView_->setFrame(kit::Rect(0, pagesTop, b.width(), height));
  designersTableView_->setFrame(kit::Rect(0, 0, b.width(), height));
  // The pages lie side by side at 0, one width and two widths, and the content size is three
  // widths.
  itemContainer_->setFrame(kit::Rect(b.width(), 0, b.width(), height));
  folioContainer_->setFrame(kit::Rect(2 * b.width(), 0, b.width(), height));
  pageScrollView_->setContentSize(kit::Size(3 * b.width(), height));
  pageScrollView_->setContentOffset(offset);
  // Each deck that is in a container fills that container's bounds.
  for (const auto& deck : {itemDazzoableView_, folioDazzoableView_}) {
    if (deck && deck->superview())
      deck->setFrame(deck->superview()->bounds());
  }
}

void FavoritesVC::viewDidAppear(bool) {
  // Builds whichever deck does not exist yet; once both exist, the call returns without changes.
  setupDazzoableViews(true);
}

void FavoritesVC::setupDazzoableViews(bool animated) {
  const auto self = sharedAs<FavoritesVC>();
  // The lookbooks deck is made once, over whatever lookbooks are held at that moment.
  if (!folioDazzoableView_) {
    folioDazzoableView_ =
        DazzoableView::fromNib(folioItems_, std::nullopt, folioContainer_->bounds());
    folioDazzoableView_->numberOfTitleLabel = 2;
    folioDazzoableView_->setDelegate(self);
    folioContainer_->addSubview(folioDazzoableView_);
    foliosLine_.rowsChanged(folioItems_.size());
  }
  // Once the items deck exists, nothing below runs again, so the page choice below happens only
  // when the items deck is created or rebuilt.
  if (itemDazzoableView_)
    return;
  itemDazzoableView_ = DazzoableView::fromNib(clothItems_, std::nullopt, itemContainer_->bounds());
  itemDazzoableView_->numberOfTitleLabel = 3;
  itemDazzoableView_->setDelegate(self);
  applyStyle(*itemDazzoableView_, *itemViewStyleButton_, DazzoableView::ViewStyle::collectionView);
  itemContainer_->addSubview(itemDazzoableView_);
  itemsEmptyLine_.rowsChanged(clothItems_.size());
  // The screen itself chooses the items' page, as a tap on its tab would: its style button shows
  // with it from the first opening.
  tappedTabBarIndex_ = 1;
  setTabBarIndex(1, animated);
  // setTabBarIndex returns early when tab 1 is already current, so the style buttons are set here
  // directly.
  showStyleButtons(tabBarIndex_, animated);
  // Jumps the pager to the second page, the items, without animation.
  pageScrollView_->setContentOffset(kit::Point(UIUtil::screenSide(), 0), false);
}

void FavoritesVC::applyStyle(DazzoableView& deck,
                             kit::Button& button,
                             DazzoableView::ViewStyle style) {
  deck.viewStyle = style;
  deck.applyViewStyle();
  // The button shows the other style's picture: the stack while the deck is a collection, the grid
  // while it swipes.
  button.setImage(
      kit::Image::named(style == DazzoableView::ViewStyle::collectionView ? kStackImageName
                                                                          : kGridImageName),
      kit::ControlState::normal);
}

void FavoritesVC::viewStyleButtonTapped(kit::Button& sender) {
  // The sender's identity picks which deck toggles; a deck that is not built yet ignores the tap.
  const bool items = &sender == itemViewStyleButton_.get();
  const auto& deck = items ? itemDazzoableView_ : folioDazzoableView_;
  if (!deck)
    return;
  // Flips between the only two styles, collection view and swipe view.
  const auto next = deck->viewStyle == DazzoableView::ViewStyle::collectionView
                        ? DazzoableView::ViewStyle::swipeView
                        : DazzoableView::ViewStyle::collectionView;
  applyStyle(*deck, items ? *itemViewStyleButton_ : *folioViewStyleButton_, next);
}

void FavoritesVC::tabBarButtonTapped(kit::Button& sender) {
  // A button's tag is its tab index; the follower also gets the current tab.
  tabFollower_.tabTapped(sender.tag(), tabBarIndex_);
}

void FavoritesVC::scrollViewDidScroll(kit::ScrollView& scrollView) {
  tabFollower_.scrolled(scrollView);
}

void FavoritesVC::setTabBarIndex(int index) {
  // This one-argument form serves the follower's callback and always animates.
  setTabBarIndex(index, true);
}

void FavoritesVC::setTabBarIndex(int index, bool animated) {
  auto button = tabBarView_->button(index);
  // Returns for the current tab, and for an index with no button, such as one out of range.
  if (index == tabBarIndex_ || !button)
    return;
  tabBarIndex_ = index;
  selectTabBarButton(button, animated);
  tabBarView_->moveIndicatorToTab(index, UIUtil::screenSide());
}

void FavoritesVC::selectTabBarButton(const std::shared_ptr<kit::Button>& button, bool animated) {
  const auto previous = tabBarView_->selectedTabBarButton();
  tabBarView_->setSelectedTabBarButton(button);
  // The style buttons change only when the selection has actually moved.
  if (previous == button)
    return;
  // A missing button passes -1, which hides both style buttons.
  showStyleButtons(button ? button->tag() : -1, animated);
}

void FavoritesVC::showStyleButtons(int tab, bool animated) {
  // Tab 1 shows the items' button and tab 2 the lookbooks' button; any other tab hides both,
  // fading over 0.3 seconds when animated.
  kelbrin::UIUtil::hide(tab != 2, *folioViewStyleButton_, 0.3, animated);
  kelbrin::UIUtil::hide(tab != 1, *itemViewStyleButton_, 0.3, animated);
}

int FavoritesVC::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(designers_.size());
}

std::shared_ptr<kit::TableViewCell> FavoritesVC::cellForRowAt(kit::TableView& table,
                                                              const kit::IndexPath& path) {
  auto cell = table.dequeueReusableCell(DesignerTableCell::kReuseIdentifier);
  auto row = std::dynamic_pointer_cast<DesignerTableCell>(cell);
  const auto index = static_cast<std::size_t>(path.row);
  // If the dequeued cell has another type, or the row lies past a list that has shrunk, a blank
  // cell is returned.
  if (!row || index >= designers_.size())
    return std::make_shared<kit::TableViewCell>();
  row->setRightButtonStyle(DesignerTableCell::RightButtonStyle::favorite);
  row->delegate = sharedAs<FavoritesVC>();
  row->config(designers_[index]);
  return row;
}

void FavoritesVC::didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) {
  table.deselectRow(path, true);
  const auto index = static_cast<std::size_t>(path.row);
  const auto& make = Screens::shared().makeDesignerVC;
  // Does nothing if the row is out of range or no designer screen factory is set, and also when
  // the factory returns no screen.
  if (index >= designers_.size() || !make)
    return;
  if (auto page = make(designers_[index]))
    pushOrPresent(*this, page, true);
}

void FavoritesVC::noMoreItemViewDidTapExploreNow(NoMoreItemView&) {
  view()->endEditing(true);
  goBack(*this, true);
}

void FavoritesVC::searchButtonTapped(kit::Button&) {
  const auto& make = Screens::shared().makeGlobalSearchVC;
  auto drawer = kit::DrawerController::drawerOf(*this);
  auto search = make ? make(false) : nullptr;
  // Nothing opens if the search factory is missing or returns no screen.
  if (!search)
    return;
  auto navigation = std::make_shared<kit::NavigationController>(search);
  navigation->setNavigationBarHidden(true, false);
  navigation->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  // Opened from the side menu, the screen lies over the drawer rather than in it.
  if (drawer)
    drawer->present(navigation, true);
  else
    present(navigation, true);
}

void FavoritesVC::menuButtonTapped(kit::Button&) {
  view()->endEditing(true);
  openSideMenuOrGoBack(*this);
}

void FavoritesVC::refresh(const std::shared_ptr<DazzoableView>& deck,
                          const std::vector<std::shared_ptr<ClothItem>>& items) {
  // A deck that is not built yet is skipped; it takes the list when it is made.
  if (!deck)
    return;
  deck->clothItems = items;
  // Reloads at the current top index, and then reloads the collection view as well.
  deck->reload(deck->topItemIndex());
  deck->collectionView()->reloadData();
}

void FavoritesVC::didUpdateFavoriteDesigner(const kit::Notification& notification) {
  const auto designer = notification.userInfoObject<Designer>(UserInfoKey::kDesigner);
  if (!designer)
    return;
  const auto found = favoritesFind(designers_, designer->id);
  // Adds only a newly favourited designer that is not held, and removes only an unfavourited one
  // that is held; a repeated notification returns without a reload.
  if (designer->isFavorited && found == designers_.end())
    designers_.push_back(designer);
  else if (!designer->isFavorited && found != designers_.end())
    designers_.erase(found);
  else
    return;
  designersTableView_->reloadData();
  designersEmptyLine_.rowsChanged(designers_.size());
}

void FavoritesVC::didUpdateFavoriteClothItem(const kit::Notification& notification) {
  const auto item = notification.userInfoObject<ClothItem>(UserInfoKey::kClothItem);
  if (!item)
    return;
  // This uses the same add or remove rule as designers, applied to the items deck and its line.
  const auto found = favoritesFind(clothItems_, item->id);
  if (item->isFavorited && found == clothItems_.end())
    clothItems_.push_back(item);
  else if (!item->isFavorited && found != clothItems_.end())
    clothItems_.erase(found);
  else
    return;
  refresh(itemDazzoableView_, clothItems_);
  itemsEmptyLine_.rowsChanged(clothItems_.size());
}

void FavoritesVC::didUpdateFavoriteFolioItem(const kit::Notification& notification) {
  const auto folio = notification.userInfoObject<FolioItem>(UserInfoKey::kFolioItem);
  if (!folio)
    return;
  // The same rule applies to lookbooks; this is the only way lookbooks enter the page.
  const auto found = favoritesFind(folioItems_, folio->id);
  if (folio->isFavorited && found == folioItems_.end())
    folioItems_.push_back(folio);
  else if (!folio->isFavorited && found != folioItems_.end())
    folioItems_.erase(found);
  else
    return;
  refresh(folioDazzoableView_, folioItems_);
  foliosLine_.rowsChanged(folioItems_.size());
}

void FavoritesVC::didDeleteFolioItem(const kit::Notification& notification) {
  const auto folio = notification.userInfoObject<FolioItem>(UserInfoKey::kFolioItem);
  if (!folio)
    return;
  const auto found = favoritesFind(folioItems_, folio->id);
  // A deleted lookbook that is not held changes nothing.
  if (found == folioItems_.end())
    return;
  folioItems_.erase(found);
  refresh(folioDazzoableView_, folioItems_);
  foliosLine_.rowsChanged(folioItems_.size());
}

void FavoritesVC::didUpdateFolioItem(const kit::Notification& notification) {
  const auto folio = notification.userInfoObject<FolioItem>(UserInfoKey::kFolioItem);
  // The list is left unchanged and only redrawn, and only when the updated lookbook is among those
  // held.
  if (folio && favoritesFind(folioItems_, folio->id) != folioItems_.end())
    refresh(folioDazzoableView_, folioItems_);
}

}  // namespace tavlin
