// The item collection's discover bar: the collection's names, the category filter and its list,
// and the designer's own order of the collection in the grid (sorted mode).

#include <algorithm>
#include <cctype>

#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/LineIcon.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/api/DesignerService.hpp"
#include "src/discovery/CategoryFilterTableCell.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ClothItemCategory.hpp"
#include "src/model/Globals.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// Taller than the screen allows, the list stops this far above the tab bar.
constexpr double kFilterListMargin = 72;
// The list's height uses this when the controller has no tab bar controller or no tab bar.
constexpr double kDefaultTabBarHeight = 44;
// Seconds for each opening and closing of the category list through kelbrin::UIUtil::hide.
constexpr double kFilterAnimationDuration = 0.3;

// The label text for a chosen category: its upper-cased name and its count in this collection. For
// example, a category named Shirts with 12 items reads SHIRTS (12).
std::string filterText(const ClothItemCategory& category) {
  return kit::Text::uppercased(category.name) + " (" +
         std::to_string(category.itemCountInCollection) + ")";
}

}  // namespace

void CollectionsVC::buildDiscoverNavBar() {
  // The targets and the gesture below take this controller as a shared pointer, so it must already
  // be owned by one; shared_from_this does not work otherwise.
  const auto self = std::static_pointer_cast<CollectionsVC>(shared_from_this());
  discoverNavBar_ = std::make_shared<kit::View>();
  discoverNavBar_->accessibilityIdentifier = kDiscoverNavBarIdentifier;
  discoverNavBar_->setBackgroundColor(kit::Color::white());
  navBar_->addSubview(discoverNavBar_);
  collectionNameLabel_ = std::make_shared<kit::Label>();
  collectionNameLabel_->accessibilityIdentifier = kCollectionNameIdentifier;
  collectionNameLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 17));
  collectionNameLabel_->setTextAlignment(kit::TextAlignment::center);
  discoverNavBar_->addSubview(collectionNameLabel_);
  designerNameLabel_ = std::make_shared<kit::Label>();
  designerNameLabel_->accessibilityIdentifier = kDesignerNameIdentifier;
  designerNameLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 13));
  designerNameLabel_->setTextColor(kit::Color::darkGray());
  designerNameLabel_->setTextAlignment(kit::TextAlignment::center);
  discoverNavBar_->addSubview(designerNameLabel_);
  discoverViewStyleButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  discoverViewStyleButton_->accessibilityIdentifier = kDiscoverViewStyleButtonIdentifier;
  discoverViewStyleButton_->setImage(kit::Image::named(kGridImageName), kit::ControlState::normal);
  discoverViewStyleButton_->addTarget(self, &CollectionsVC::viewStyleButtonTapped,
                                      kit::ControlEvent::touchUpInside);
  discoverNavBar_->addSubview(discoverViewStyleButton_);

  // The filter placeholder opens the list; the arrow beside it only shows that it does.
  filterPlaceholder_ = std::make_shared<kit::View>();
  filterPlaceholder_->accessibilityIdentifier = kFilterPlaceholderIdentifier;
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(self, &CollectionsVC::filterPlaceholderTapped);
  filterPlaceholder_->addGestureRecognizer(tap);
  discoverNavBar_->addSubview(filterPlaceholder_);
  filterLabel_ = std::make_shared<kit::Label>();
  filterLabel_->accessibilityIdentifier = kFilterLabelIdentifier;
  filterLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 13));
  filterLabel_->setTextColor(accentColor);
  // Starts on the unfiltered count; didSelectRowAt replaces it with filterText of the chosen
  // category.
  filterLabel_->setText("ALL ITEMS (" + std::to_string(totalCount) + ")");
  filterPlaceholder_->addSubview(filterLabel_);
  // Small chevrons, down to open the list and up to close it, in the accent.
  filterExpandButton_ = std::make_shared<kit::ImageView>(
      kit::lineIcon({12, 8}, {{{1.5, 1.5}, {6, 6.5}, {10.5, 1.5}}}, 2));
  filterExpandButton_->setContentMode(kit::ContentMode::center);
  filterExpandButton_->setTintColor(accentColor);
  // The arrow takes no touches, so a tap on it reaches the placeholder's recognizer and opens the
  // list as well.
  filterExpandButton_->setUserInteractionEnabled(false);
  filterPlaceholder_->addSubview(filterExpandButton_);
  filterButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  filterButton_->accessibilityIdentifier = kFilterButtonIdentifier;
  // Although it is named as a filter, this button opens the shop tab through btnFilterClicked.
  filterButton_->setTitle("SHOP", kit::ControlState::normal);
  filterButton_->setTitleColor(accentColor, kit::ControlState::normal);
  filterButton_->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 13));
  filterButton_->addTarget(self, &CollectionsVC::btnFilterClicked,
                           kit::ControlEvent::touchUpInside);
  discoverNavBar_->addSubview(filterButton_);
}

// Built once, fully transparent and hidden, so it stays out of sight until filterPlaceholderTapped
// opens it; layoutFilterList gives it its frame.
void CollectionsVC::buildFilterList() {
  const auto self = std::static_pointer_cast<CollectionsVC>(shared_from_this());
  categoryTableViewContainer_ = std::make_shared<kit::View>();
  categoryTableViewContainer_->accessibilityIdentifier = kCategoryContainerIdentifier;
  categoryTableViewContainer_->setBackgroundColor(kit::Color::white());
  categoryTableViewContainer_->setAlpha(0);
  categoryTableViewContainer_->setHidden(true);
  // Added to the controller's view rather than the nav bar, so it can drop down over the content
  // under the bar.
  view()->addSubview(categoryTableViewContainer_);
  categoryTableView_ = std::make_shared<kit::TableView>();
  categoryTableView_->accessibilityIdentifier = kCategoryTableIdentifier;
  // numberOfRowsInSection, cellForRowAt and didSelectRowAt below answer for this table.
  categoryTableView_->setDataSource(self);
  categoryTableView_->setDelegate(self);
  categoryTableView_->setTableFooterView(std::make_shared<kit::View>());
  categoryTableView_->registerCell<CategoryFilterTableCell>(
      CategoryFilterTableCell::kReuseIdentifier);
  categoryTableViewContainer_->addSubview(categoryTableView_);
  filterCollapseButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  filterCollapseButton_->accessibilityIdentifier = kFilterCollapseButtonIdentifier;
  filterCollapseButton_->setImage(kit::lineIcon({12, 8}, {{{1.5, 6.5}, {6, 1.5}, {10.5, 6.5}}}, 2),
                                  kit::ControlState::normal);
  filterCollapseButton_->setTintColor(accentColor);
  filterCollapseButton_->addTarget(self, &CollectionsVC::collapseButtonTapped,
                                   kit::ControlEvent::touchUpInside);
  categoryTableViewContainer_->addSubview(filterCollapseButton_);
  const double side = UIUtil::screenSide();
  kelbrin::UIUtil::addShadowTo(*categoryTableViewContainer_, std::nullopt,
                               kelbrin::ShadowPosition::bottom, side, 4, kit::Color::black());
}

void CollectionsVC::layoutFilterList() {
  // As many rows as fit, with the close button under them, never down to the tab bar.
  const kit::Rect screen = kit::Screen::main().bounds();
  const double longSide = std::max(screen.width(), screen.height());
  const auto tabs = tabBarController();
  const double tabBarHeight =
      tabs && tabs->tabBar() ? tabs->tabBar()->frame().height() : kDefaultTabBarHeight;
  // For example, an 844-point screen with a 49-point tab bar caps the list at 844 − 49 − 72 = 723.
  // Five categories ask for six row heights: five rows and the close button. The container takes
  // the smaller of the two, and the outer max keeps it from going below zero.
  const double height = std::max(
      0.0, std::min(longSide - tabBarHeight - kFilterListMargin,
                    kFilterRowHeight * static_cast<double>(categories.size()) + kFilterRowHeight));
  const double width = view()->bounds().width();
  categoryTableViewContainer_->setFrame(
      kit::Rect(0, statusBarHeight + navBarHeight(), width, height));
  // The table gets all but the last row height; the close button fills that last row.
  categoryTableView_->setFrame(kit::Rect(0, 0, width, std::max(0.0, height - kFilterRowHeight)));
  filterCollapseButton_->setFrame(
      kit::Rect(0, std::max(0.0, height - kFilterRowHeight), width, kFilterRowHeight));
}

void CollectionsVC::filterPlaceholderTapped(kit::TapGestureRecognizer& recognizer) {
  // Acts once per tap, when the gesture ends, and ignores its earlier states.
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  // Passing false here opens the list; the collapse button and a row selection pass true to close
  // it.
  kelbrin::UIUtil::hide(false, *categoryTableViewContainer_, kFilterAnimationDuration, true);
}

void CollectionsVC::collapseButtonTapped(kit::Button&) {
  kelbrin::UIUtil::hide(true, *categoryTableViewContainer_, kFilterAnimationDuration, true);
}

// One flat list: the section index is ignored and each category is one row.
int CollectionsVC::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(categories.size());
}

std::shared_ptr<kit::TableViewCell> CollectionsVC::cellForRowAt(kit::TableView& table,
                                                                const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<CategoryFilterTableCell>(
      table.dequeueReusableCell(CategoryFilterTableCell::kReuseIdentifier, path));
  const auto row = static_cast<std::size_t>(path.row);
  // A cell of another type, or a row past the list, gets an empty plain cell instead of reading
  // past categories.
  if (!cell || row >= categories.size())
    return std::make_shared<kit::TableViewCell>();
  cell->configure(categories[row]);
  // Row 0 is the filter in force, because didSelectRowAt moves each chosen category to the front.
  cell->setCurrent(row == 0);
  return cell;
}

void CollectionsVC::didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) {
  // Closes the list on every tap, even one the guard below then ignores.
  kelbrin::UIUtil::hide(true, *categoryTableViewContainer_, kFilterAnimationDuration, true);
  const auto row = static_cast<std::size_t>(path.row);
  // Only collection screens filter. Tapping row 0, the filter already in force, just closes the
  // list.
  if (!collectionType || collectionType->kind != CollectionVCType::Kind::collection || row == 0 ||
      row >= categories.size())
    return;
  const auto category = categories[row];
  // The All Items entry clears the filter, so the request below goes out with no category; any
  // other entry narrows it to that id.
  if (category->id == kAllItemsCategoryID)
    filteredCategoryID.reset();
  else
    filteredCategoryID = category->id;
  filterLabel_->setText(filterText(*category));
  // Blocks other filter or style taps until filteredItemsDidLoad turns this back on.
  discoverNavBar_->setUserInteractionEnabled(false);
  UIUtil::showProgress(dazzoableViewContainer_);
  // Moves the choice to the front. With [All, Shirts, Hats], choosing Hats (row 2) gives [Hats,
  // All, Shirts], so Hats shows as current and All Items can be picked to clear it.
  categories.erase(categories.begin() + static_cast<std::ptrdiff_t>(row));
  categories.insert(categories.begin(), category);
  table.reloadData();
  // The pages of the list before this filter no longer belong to what is shown, and the list
  // shown takes no next page until the filtered one replaces it (that page would be asked for
  // with the new filter at the old list's offset).
  pages_.invalidate();
  // Stays set until filteredItemsDidLoad clears it.
  loadMoreItemsLocked_ = true;
  // Asks for the first page (offset 0) under the new filter. The reply is wrapped by replies_, not
  // by the pages_ set that was just invalidated.
  DesignerService::getCollectionItems(
      DesignerService::CollectionItemsEndpoint::itemsByCollection, collectionType->designerID,
      collectionType->id, filteredCategoryID, 0,
      replies_.wrap([this](DesignerService::CollectionItemsResult result) {
        filteredItemsDidLoad(std::move(result.items));
      }));
}

// Builds a new item view from the filtered items with setupDazzoableView instead of reloading the
// old one.
void CollectionsVC::filteredItemsDidLoad(std::vector<std::shared_ptr<ClothItem>> items) {
  UIUtil::hideProgress();
  discoverNavBar_->setUserInteractionEnabled(true);
  // The old view's grid or deck style is carried over only in both mode, where either style can be
  // shown.
  std::optional<DazzoableView::ViewStyle> formerStyle;
  if (dazzoableView_) {
    formerStyle = dazzoableView_->viewStyle;
    dazzoableView_->removeFromSuperview();
    dazzoableView_.reset();
  }
  // Cleared so that a later loadSortedCollectionList can attach a footer to the new grid.
  gridFooter_.reset();
  loadMoreItemsLocked_ = false;
  mayHaveMoreItems_ = true;
  clothItems = std::move(items);
  setupDazzoableView();
  if (formerStyle && collectionMode == CollectionVCMode::both && dazzoableView_) {
    dazzoableView_->viewStyle = *formerStyle;
    dazzoableView_->applyViewStyle();
  }
}

// Fills the grid's stored list with the first page of the collection list endpoint, under the
// current filter.
void CollectionsVC::loadSortedCollectionList() {
  if (!collectionType || collectionType->kind != CollectionVCType::Kind::collection)
    return;
  DesignerService::getCollectionItems(
      DesignerService::CollectionItemsEndpoint::itemsByCollectionList, collectionType->designerID,
      collectionType->id, filteredCategoryID, 0,
      pages_.wrap([this](DesignerService::CollectionItemsResult result) {
        // A reply that arrives with no item view does nothing.
        if (!dazzoableView_)
          return;
        const bool longEnough = result.items.size() >= kSortedFooterMinimum;
        dazzoableView_->storedCollectionClothItems = std::move(result.items);
        const auto grid = dazzoableView_->collectionView();
        grid->reloadData();
        // A footer for further pages appears only when the first page has at least
        // kSortedFooterMinimum items, and only once. Its handler is wrapped by pages_ too, the set
        // a new filter invalidates.
        if (longEnough && !gridFooter_) {
          gridFooter_ = kit::LoadMoreFooter::add(
              *grid, pages_.wrap([this] { loadMoreCollectionListItems(); }));
          gridFooter_->setNoMoreDataDescription("");
        }
      }));
}

// Asks for the page after the items already in the grid: with 20 shown, the offset is 20. With no
// view it is 0.
void CollectionsVC::loadMoreCollectionListItems() {
  if (!collectionType || collectionType->kind != CollectionVCType::Kind::collection)
    return;
  const auto offset =
      dazzoableView_ ? static_cast<std::int64_t>(dazzoableView_->collectionClothItems().size()) : 0;
  DesignerService::getCollectionItems(
      DesignerService::CollectionItemsEndpoint::itemsByCollectionList, collectionType->designerID,
      collectionType->id, filteredCategoryID, offset,
      pages_.wrap([this](DesignerService::CollectionItemsResult result) {
        // Counts as failed when an error came back, or when the call failed and brought no items;
        // a failed call that still brought items is passed on as not failed.
        itemsDidLoad(result.error.has_value() || (!result.success && result.items.empty()),
                     result.items, true);
      }));
}

// Opens the shop rather than changing the filter.
void CollectionsVC::btnFilterClicked(kit::Button&) {
  openShopTab();
}

void CollectionsVC::openShopTab() {
  // The shop tab's own screen, not the tab's stack around it: a stack cannot be pushed on
  // another. Pushed on this screen's stack, or presented when there is none.
  auto shop = Screens::shared().makeShopTabVC ? Screens::shared().makeShopTabVC()
                                              : Screens::standIn("ShopTabVC", "Shop");
  pushOrPresent(*this, std::move(shop), true);
}

}  // namespace tavlin
