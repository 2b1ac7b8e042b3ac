/*
 * Runs the complete search screen. viewDidLoad builds the search bar and one main table; two
 * grids, the collections view and an item container holding a DazzoableView grid, live inside rows
 * of that table. search sends the keyword and page offsets to SearchService, and searchDidFinish
 * merges the reply into the per-section vectors, reloads both views and rebuilds the item grid.
 * The table's data source moves the shared grid views into whichever container cell it is handed
 * and sizes those rows with the static grid arithmetic. Taps open a category, tag, designer or
 * collection screen, with those requests kept in replies_.
 */
#include "src/search/CompleteSearchVC.hpp"

#include <algorithm>

#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/api/SearchService.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ClothItemTag.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/GenderItemSubCategory.hpp"
#include "src/model/Globals.hpp"
#include "src/search/ClothItemTagCell.hpp"
#include "src/search/SearchCollections.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/shop/CollectionsCell.hpp"
#include "src/shop/GenderCategoryCell.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// The platform's grouped-table background, behind the section titles.
constexpr kit::Color kCompleteSearchHeaderColor{0.937, 0.937, 0.957, 1};
// Multiplies the height of each grid row (column width plus 5) in collectionsHeight and
// itemsHeight.
constexpr double kCompleteSearchCellScale = 1.15;

// A row that holds one of the grids, with whatever it held before taken out.
std::shared_ptr<kit::TableViewCell> emptiedContainerCell(kit::TableView& tableView,
                                                         const kit::IndexPath& path) {
  // The identifier is the plain cell registered in viewDidLoad for both grid rows.
  auto cell = tableView.dequeueReusableCell(CompleteSearchVC::kContainerCellIdentifier, path);
  if (!cell)
    return nullptr;
  auto& content = *cell->contentView();
  // A reused cell may still hold a grid or an old "View more..." footer; emptying it first keeps
  // one footer per row.
  while (!content.subviews().empty())
    content.subviews().back()->removeFromSuperview();
  return cell;
}

}  // namespace

CompleteSearchVC::CompleteSearchVC() = default;
CompleteSearchVC::~CompleteSearchVC() = default;

double CompleteSearchVC::columnWidth(double tableWidth) {
  // Two columns with 12 points between and around them: a table 375 wide gives (375 - 12) * 0.5 =
  // 181.5.
  return (tableWidth - 12) * 0.5;
}

std::int64_t CompleteSearchVC::gridRows(std::size_t count) {
  // Count divided by two, rounded up: 5 entries give 2 + 1 = 3 rows, and 0 entries give 0 rows.
  return static_cast<std::int64_t>(count / 2 + count % 2);
}

double CompleteSearchVC::collectionsHeight(double tableWidth, std::size_t count) {
  // For 375 wide and 5 collections: (181.5 + 5) * 1.15 * 3 = 643.425.
  return (columnWidth(tableWidth) + 5) * kCompleteSearchCellScale *
         static_cast<double>(gridRows(count));
}

double CompleteSearchVC::itemsHeight(double tableWidth, std::size_t count) {
  // Each item row also carries its title lines: for 375 wide and 5 items, ((181.5 + 5) * 1.15 +
  // 68) * 3 = 847.425.
  return ((columnWidth(tableWidth) + 5) * kCompleteSearchCellScale + kItemTitleHeight) *
         static_cast<double>(gridRows(count));
}

double CompleteSearchVC::tableWidth() const {
  // Zero until viewDidLoad creates the table, so every grid height is 0 before then.
  return mainTableView_ ? mainTableView_->bounds().width() : 0;
}

void CompleteSearchVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void CompleteSearchVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  const auto self = sharedAs<CompleteSearchVC>();
  kit::View& root = *view();
  searchBar_ = std::make_unique<SearchBar>(root, kPrefix);
  searchTextfield_ = searchBar_->searchTextfield;
  mainTableView_ = std::make_shared<kit::TableView>();
  mainTableView_->accessibilityIdentifier = kMainTableIdentifier;
  // Index 0 places the table behind every other subview of the root.
  root.insertSubview(mainTableView_, 0);
  auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
  // Created with an empty frame; cellForRowAt gives it its size each time it is placed in the
  // collections row.
  collectionsView_ = std::make_shared<kit::CollectionView>(kit::Rect(), layout);
  collectionsView_->accessibilityIdentifier = kCollectionsViewIdentifier;
  collectionsView_->setBackgroundColor(kit::Color::white());
  itemContainer_ = std::make_shared<kit::View>();
  itemContainer_->accessibilityIdentifier = kItemContainerIdentifier;

  // 1
  cachedCategories_ = CachedCategories::fromFactory();
  // The screen starts with every cached category; allCategories_ keeps that full list for the
  // filtering in search.
  categories_ = cachedCategories_.all();
  allCategories_ = categories_;
  // 2, 3 (the history panel of the other search screens is not offered here)
  searchBar_->connect(self, "Search categories, brands and items",
                      &CompleteSearchVC::closeButtonTapped, &CompleteSearchVC::searchButtonTapped,
                      &CompleteSearchVC::searchTextFieldDidChangeEditing);
  // 5
  mainTableView_->registerCell<DesignerTableCell>(DesignerTableCell::kReuseIdentifier);
  mainTableView_->registerCell<GenderCategoryCell>(GenderCategoryCell::kReuseIdentifier);
  mainTableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  mainTableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  mainTableView_->registerCell<kit::TableViewCell>(kContainerCellIdentifier);
  // Only a fallback: heightForRowAt returns an explicit height for every row of the main table.
  mainTableView_->rowHeight = kit::TableView::automaticDimension;
  mainTableView_->estimatedRowHeight = kRowHeight;
  mainTableView_->registerCell<ClothItemTagCell>(ClothItemTagCell::kReuseIdentifier);
  // resultsLine_ shows its text on this table when loaded is given a count of zero.
  resultsLine_.attach(*mainTableView_, kNoResultsText, kEmptyIdentifier);
  // 6
  collectionsView_->setDelegate(
      std::static_pointer_cast<kit::CollectionViewDelegateFlowLayout>(self));
  collectionsView_->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(self));
  collectionsView_->registerCell<CollectionsCell>(CollectionsCell::kReuseIdentifier);
  // 7
  designers_ = Factory::shared().designers();
  // Called directly so the search bar and the table have frames before the first search; the guard
  // at the top of viewDidLayoutSubviews covers layout passes that come before this point.
  viewDidLayoutSubviews();
  // 8
  search(false, false);
}

void CompleteSearchVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  // Builds the item grid only if none exists yet; setupItemView returns early otherwise.
  setupItemView();
}

void CompleteSearchVC::viewDidLayoutSubviews() {
  if (!mainTableView_)
    return;
  const kit::Rect b = view()->bounds();
  searchBar_->layout(statusBarHeight, b.width());
  const double top = statusBarHeight + SearchBar::kHeight;
  const double oldWidth = mainTableView_->frame().width();
  // The height is clamped at 0 when the view is shorter than the bar above it.
  mainTableView_->setFrame({0, top, b.width(), std::max(0.0, b.height() - top)});
  // The grid rows' heights follow the table's width.
  if (oldWidth != b.width())
    mainTableView_->reloadData();
}

// --- Searching ---

void CompleteSearchVC::freshSearch() {
  view()->endEditing(true);
  // Both pagings start over for the new keyword; searchDidFinish only appends a page whose next
  // offset is above the current one.
  itemsOffset_ = 0;
  collectionsOffset_ = 0;
  search(false, false);
}

void CompleteSearchVC::search(bool moreItems, bool moreCollections) {
  // Only a fresh search, with neither flag set, clears the results and records a new keyword.
  if (!moreItems && !moreCollections) {
    clothItems_.clear();
    collections_.clear();
    // Whatever the previous keyword still has on its way is not for this search.
    searches_.invalidate();
    resultsLine_.hide();
    shownKeyword_ =
        kit::Text::trimmingWhitespacesAndNewlines(searchTextfield_ ? searchTextfield_->text() : "");
  }
  // A next page belongs to the results on screen: their keyword, not what the field holds now.
  const std::string keyword = shownKeyword_;
  // Filtered locally from the cached list so the categories respond at once; searchDidFinish
  // replaces them with the reply's categories.
  categories_ = categoriesStartingWith(allCategories_, keyword);
  // Only the grid being paged sends its current offset.
  const std::string collectionOffset = moreCollections ? std::to_string(collectionsOffset_) : "";
  const std::string itemOffset = moreItems ? std::to_string(itemsOffset_) : "";
  // Wrapped in searches_, so the invalidate of a later fresh search stops this reply from being
  // handled.
  SearchService::completeSearchWith(
      keyword, collectionOffset, itemOffset,
      searches_.wrap(
          [this, moreItems, moreCollections](SearchService::CompleteSearchResult result) {
            if (!result.success) {
              // Results already shown stay; with none, the page says the search could not be made.
              if (resultCount() == 0)
                resultsLine_.failed(kSearchFailedText);
              return;
            }
            searchDidFinish(moreItems, moreCollections, std::move(result));
          }));
}

void CompleteSearchVC::searchDidFinish(bool moreItems,
                                       bool moreCollections,
                                       SearchService::CompleteSearchResult result) {
  // Designers, categories and tags are replaced by every reply, a "View more..." page included.
  designers_ = std::move(result.designers);
  // A reply whose next offset does not pass the current one adds nothing: with itemsOffset_ at 20,
  // a reply with nextItemOffset 20 leaves the items as they are.
  if (itemsOffset_ < result.nextItemOffset) {
    clothItems_.insert(clothItems_.end(), result.items.begin(), result.items.end());
    itemsOffset_ = result.nextItemOffset;
  }
  // The button hides after an empty page or when the count is odd: 7 items hide it, 8 keep it.
  hideItemsViewMore_ = result.items.empty() || clothItems_.size() % 2 == 1;
  categories_ = std::move(result.categories);
  tags_ = std::move(result.tags);
  if (collectionsOffset_ < result.nextCollectionOffset) {
    collections_.insert(collections_.end(), result.collections.begin(), result.collections.end());
    collectionsOffset_ = result.nextCollectionOffset;
  }
  hideCollectionsViewMore_ = result.collections.empty() || collections_.size() % 2 == 1;
  collectionsView_->reloadData();
  // The grid sits at full height inside its table row, so only the main table scrolls.
  collectionsView_->setScrollEnabled(false);
  mainTableView_->reloadData();
  // Dropping the old grid lets setupItemView build a new one from the updated clothItems_.
  if (itemDazzoableView_) {
    itemDazzoableView_->removeFromSuperview();
    itemDazzoableView_ = nullptr;
  }
  setupItemView();
  resultsLine_.loaded(resultCount());
  if (!moreItems && !moreCollections) {
    // Only a fresh search goes back to the top; a further page keeps the scroll position.
    collectionsView_->setContentOffset({0, 0}, false);
    mainTableView_->setContentOffset({0, 0}, true);
  }
}

std::size_t CompleteSearchVC::resultCount() const {
  return categories_.size() + tags_.size() + designers_.size() + collections_.size() +
         clothItems_.size();
}

void CompleteSearchVC::viewMoreItemsAction(kit::Button& sender) {
  // The tag set by viewMoreFooter tells which grid the button belongs to.
  if (sender.tag() == kViewMoreCollectionsTag)
    search(false, true);
  else
    search(true, false);
}

// --- Item grid and footers ---

void CompleteSearchVC::setupItemView() {
  // Nothing to do before viewDidLoad has made the container, or while a grid is already in it.
  if (itemDazzoableView_ || !itemContainer_)
    return;
  // The grid takes the container's frame as it is now, so the items row sets that frame before
  // calling this.
  itemDazzoableView_ =
      makeSearchItemGrid(clothItems_, itemContainer_->frame(), sharedAs<CompleteSearchVC>());
  // The item grid is laid out at full height and scrolls with the table.
  if (const auto& grid = itemDazzoableView_->collectionView())
    grid->setScrollEnabled(false);
  itemContainer_->addSubview(itemDazzoableView_);
}

std::shared_ptr<kit::View> CompleteSearchVC::viewMoreFooter(const kit::View& view) {
  const kit::Rect frame = view.frame();
  // The footer overlaps the grid's last 5 points: under a grid 643.425 high it starts at y
  // 638.425.
  auto footer =
      std::make_shared<kit::View>(kit::Rect{0, frame.height() - 5, frame.width(), kViewMoreHeight});
  // A 120-point button centred in the footer: at 375 wide its x is 127.5.
  auto button = std::make_shared<kit::Button>(kit::Rect{frame.width() / 2 - 60, 5, 120, 40},
                                              kit::ButtonType::system);
  // Checked by identity: any view other than the item container counts as the collections grid.
  const bool items = &view == itemContainer_.get();
  button->accessibilityIdentifier =
      items ? kViewMoreItemsIdentifier : kViewMoreCollectionsIdentifier;
  button->setTitle(kViewMoreTitle, kit::ControlState::normal);
  button->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
  button->setTag(items ? kViewMoreItemsTag : kViewMoreCollectionsTag);
  button->addTarget(sharedAs<CompleteSearchVC>(), &CompleteSearchVC::viewMoreItemsAction,
                    kit::ControlEvent::touchUpInside);
  footer->addSubview(button);
  return footer;
}

// --- Typing and closing ---

bool CompleteSearchVC::textFieldShouldReturn(kit::TextField&) {
  freshSearch();
  // The search is made here, so the field's default return handling is declined.
  return false;
}

void CompleteSearchVC::searchButtonTapped(kit::Button&) {
  freshSearch();
}

void CompleteSearchVC::closeButtonTapped(kit::Button&) {
  leaveSearch(*this);
}

void CompleteSearchVC::noMoreItemViewDidTapExploreNow(NoMoreItemView&) {
  leaveSearch(*this);
}

// --- The table ---

int CompleteSearchVC::numberOfSections(kit::TableView& tableView) {
  // The main table has the five sections; any other table gets one.
  return &tableView == mainTableView_.get() ? sectionCount : 1;
}

int CompleteSearchVC::numberOfRowsInSection(kit::TableView&, int section) {
  switch (section) {
    case categoriesSection:
      return static_cast<int>(categories_.size());
    case tagsSection:
      return static_cast<int>(tags_.size());
    case brandsSection:
      return static_cast<int>(designers_.size());
    case collectionsSection:
    case itemsSection:
      // Each grid takes exactly one row, even with no entries; its header then has zero height.
      return 1;
    default:
      return 0;
  }
}

std::shared_ptr<kit::TableViewCell> CompleteSearchVC::cellForRowAt(kit::TableView& tableView,
                                                                   const kit::IndexPath& path) {
  // A negative row is read as row 0.
  const auto row = static_cast<std::size_t>(std::max(0, path.row));
  const double width = tableWidth();
  switch (path.section) {
    case categoriesSection: {
      auto cell = std::dynamic_pointer_cast<GenderCategoryCell>(
          tableView.dequeueReusableCell(GenderCategoryCell::kReuseIdentifier, path));
      // A blank cell stands in when the dequeued cell is not the expected type or the row is past
      // the data.
      if (!cell || row >= categories_.size())
        return std::make_shared<kit::TableViewCell>();
      cell->show(*categories_[row], cachedCategories_);
      return cell;
    }
    case tagsSection: {
      auto cell = std::dynamic_pointer_cast<ClothItemTagCell>(
          tableView.dequeueReusableCell(ClothItemTagCell::kReuseIdentifier, path));
      if (!cell || row >= tags_.size())
        return std::make_shared<kit::TableViewCell>();
      cell->nameLabel()->setText(tags_[row]->label);
      return cell;
    }
    case brandsSection: {
      auto cell = std::dynamic_pointer_cast<DesignerTableCell>(
          tableView.dequeueReusableCell(DesignerTableCell::kReuseIdentifier, path));
      if (!cell || row >= designers_.size())
        return std::make_shared<kit::TableViewCell>();
      // Set on every reuse, because the cell may come from another row.
      cell->delegate =
          std::static_pointer_cast<DesignerTableCellDelegate>(sharedAs<CompleteSearchVC>());
      cell->config(designers_[row]);
      return cell;
    }
    case collectionsSection: {
      auto cell = emptiedContainerCell(tableView, path);
      if (!cell)
        return std::make_shared<kit::TableViewCell>();
      auto& content = *cell->contentView();
      // The single collectionsView_ is moved out of whichever cell last held it before going into
      // this one.
      collectionsView_->removeFromSuperview();
      collectionsView_->setFrame({0, 0, width, collectionsHeight(width, collections_.size())});
      content.addSubview(collectionsView_);
      if (!hideCollectionsViewMore_)
        content.addSubview(viewMoreFooter(*collectionsView_));
      return cell;
    }
    case itemsSection: {
      auto cell = emptiedContainerCell(tableView, path);
      if (!cell)
        return std::make_shared<kit::TableViewCell>();
      auto& content = *cell->contentView();
      // The old item grid is discarded and setupItemView builds a new one sized to the container
      // frame set below.
      if (itemDazzoableView_) {
        itemDazzoableView_->removeFromSuperview();
        itemDazzoableView_ = nullptr;
      }
      itemContainer_->removeFromSuperview();
      itemContainer_->setFrame({0, 0, width, itemsHeight(width, clothItems_.size())});
      content.addSubview(itemContainer_);
      if (!hideItemsViewMore_)
        content.addSubview(viewMoreFooter(*itemContainer_));
      // A left inset as wide as the cell pushes the separator out of view.
      cell->separatorInset = {0, cell->bounds().width(), 0, 0};
      setupItemView();
      return cell;
    }
    default:
      return std::make_shared<kit::TableViewCell>();
  }
}

std::optional<double> CompleteSearchVC::heightForRowAt(kit::TableView& tableView,
                                                       const kit::IndexPath& path) {
  // Other tables get no height from here.
  if (&tableView != mainTableView_.get())
    return std::nullopt;
  const double width = tableWidth();
  if (path.section == itemsSection)
    return itemsHeight(width, clothItems_.size()) + (hideItemsViewMore_ ? 0 : kViewMoreHeight);
  if (path.section == collectionsSection)
    return collectionsHeight(width, collections_.size()) +
           (hideCollectionsViewMore_ ? 0 : kViewMoreHeight);
  // Category, tag and brand rows are a fixed 60 points.
  return kRowHeight;
}

std::optional<double> CompleteSearchVC::heightForHeaderInSection(kit::TableView& tableView,
                                                                 int section) {
  if (&tableView != mainTableView_.get())
    return std::nullopt;
  bool filled = false;
  switch (section) {
    case categoriesSection:
      filled = !categories_.empty();
      break;
    case tagsSection:
      filled = !tags_.empty();
      break;
    case brandsSection:
      filled = !designers_.empty();
      break;
    case collectionsSection:
      filled = !collections_.empty();
      break;
    case itemsSection:
      filled = !clothItems_.empty();
      break;
    default:
      break;
  }
  // A section with no entries collapses its header to nothing.
  return filled ? kHeaderHeight : 0;
}

std::shared_ptr<kit::View> CompleteSearchVC::viewForHeaderInSection(kit::TableView& tableView,
                                                                    int section) {
  // The range check keeps the index inside kSectionTitles.
  if (&tableView != mainTableView_.get() || section < 0 || section >= sectionCount)
    return nullptr;
  auto label = std::make_shared<kit::Label>();
  label->setBackgroundColor(kCompleteSearchHeaderColor);
  label->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 17));
  label->setText(kSectionTitles[section]);
  return label;
}

void CompleteSearchVC::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  tableView.deselectRow(path, true);
  // Any open keyboard is dismissed before a new screen opens.
  view()->endEditing(true);
  const auto row = static_cast<std::size_t>(std::max(0, path.row));
  switch (path.section) {
    case brandsSection:
      if (row < designers_.size())
        UIUtil::showDesigner(designers_[row], sharedAs<CompleteSearchVC>());
      break;
    case categoriesSection:
      openCategory(row);
      break;
    case tagsSection:
      openTag(row);
      break;
    default:
      break;
  }
}

void CompleteSearchVC::openCategory(std::size_t row) {
  if (row < categories_.size())
    openCategoryItems(*this, replies_, categories_[row]);
}

void CompleteSearchVC::openTag(std::size_t row) {
  if (row < tags_.size())
    openTagItems(*this, replies_, tags_[row]);
}

void CompleteSearchVC::showCollection(std::shared_ptr<kit::ViewController> screen) {
  pushOrPresent(*this, std::move(screen), true);
}

// --- The collections grid ---

int CompleteSearchVC::numberOfItemsInSection(kit::CollectionView&, int) {
  // All collections sit in one section, whatever section is asked about.
  return static_cast<int>(collections_.size());
}

std::shared_ptr<kit::CollectionViewCell> CompleteSearchVC::cellForItemAt(
    kit::CollectionView& collectionView,
    const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<CollectionsCell>(
      collectionView.dequeueReusableCell(CollectionsCell::kReuseIdentifier, path));
  const auto item = static_cast<std::size_t>(std::max(0, path.item()));
  if (!cell || item >= collections_.size())
    return cell;
  // The designer's name under the title tells apart collections of the same name, and a tap on
  // it opens the designer, as in brand discovery.
  cell->delegate = sharedAs<CompleteSearchVC>();
  cell->config(collections_[item], false);
  // Applied each time the cell is configured, reuse included.
  kelbrin::UIUtil::addShadowTo(*cell, std::nullopt, kelbrin::ShadowPosition::all, 0.5, 0.5,
                               kit::Color::black());
  return cell;
}

void CompleteSearchVC::didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) {
  kelbrin::Log::log(kCollectionTappedLog, std::nullopt, "collectionView(_:didSelectItemAt:)");
  const auto item = static_cast<std::size_t>(std::max(0, path.item()));
  if (item >= collections_.size())
    return;
  // Copied, so the reply handler keeps this collection even if collections_ changes before the
  // reply arrives.
  const ClothItemCollection collection = collections_[item];
  DesignerService::getCollectionItems(
      DesignerService::CollectionItemsEndpoint::itemsByCollection, std::string(), collection.id,
      std::nullopt, 0, replies_.wrap([this, collection](auto result) {
        CollectionsVCSetup screen;
        screen.collectionType = CollectionVCType{CollectionVCType::Kind::collection, collection.id};
        screen.clothItems = std::move(result.items);
        screen.categories = std::move(result.categories);
        screen.totalCount = result.totalItemCount;
        screen.navBarStyle = CollectionsNavBarStyle::discover;
        screen.useDesingerSortedCollectionItems = true;
        // With an edit-folio navigation present, the collection screen offers only its grid view.
        if (Screens::shared().editFolioNav())
          screen.collectionMode = CollectionVCMode::gridViewOnly;
        screen.collectionName = collection.title;
        screen.designerName = collection.designerName;
        showCollection(Screens::shared().collectionsVC(std::move(screen)));
      }));
}

std::optional<kit::Size> CompleteSearchVC::sizeForItemAt(kit::CollectionView&,
                                                         kit::CollectionViewLayout&,
                                                         const kit::IndexPath&) {
  const double w = columnWidth(tableWidth());
  // Each cell is one column wide and 28 points taller than wide: 181.5 wide gives 209.5 high.
  return kit::Size{w, w + 28};
}

std::optional<kit::EdgeInsets> CompleteSearchVC::insetForSectionAt(kit::CollectionView&,
                                                                   kit::CollectionViewLayout&,
                                                                   int) {
  // Spacing of 4 on every side of the grid and between its cells.
  return kit::EdgeInsets{kGridSpacing, kGridSpacing, kGridSpacing, kGridSpacing};
}

std::optional<double> CompleteSearchVC::minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                                       kit::CollectionViewLayout&,
                                                                       int) {
  return kGridSpacing;
}

std::optional<double> CompleteSearchVC::minimumInteritemSpacingForSectionAt(
    kit::CollectionView&,
    kit::CollectionViewLayout&,
    int) {
  return kGridSpacing;
}

}  // namespace tavlin
