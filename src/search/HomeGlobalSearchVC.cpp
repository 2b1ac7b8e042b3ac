/*
 * Runs the home search screen. viewDidLoad builds a SearchBar over SearchTabs, whose four pages
 * are an item grid container and three tables; this controller is the data source and delegate for
 * all of them. A keyword goes through search(), which first sets the local lists and then sends
 * one global search. If that reply is still current, searchDidFinish replaces all four lists and
 * sets each page's EmptyStateLine. The item grid is rebuilt from clothItems_ whenever that list
 * changes. Tab taps and page scrolling both pass through tabFollower_, which calls setTabBarIndex
 * back.
 */
#include "src/search/HomeGlobalSearchVC.hpp"

#include <algorithm>

#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/api/ClothItemService.hpp"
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
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/shop/DesignerTableCell.hpp"
#include "src/shop/GenderCategoryCell.hpp"
#include "src/ui/PagedTabs.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

HomeGlobalSearchVC::HomeGlobalSearchVC() = default;
HomeGlobalSearchVC::~HomeGlobalSearchVC() = default;

// Before viewDidLoad has made the tab bar there are no buttons, so a function-local empty vector
// gives callers a reference that stays valid.
const std::vector<std::shared_ptr<kit::Button>>& HomeGlobalSearchVC::tabBarButtons() const {
  static const std::vector<std::shared_ptr<kit::Button>> none;
  return tabBarView_ ? tabBarView_->tabBarButtons() : none;
}

void HomeGlobalSearchVC::loadView() {
  // The root fills the main screen's bounds; viewDidLayoutSubviews places the search bar and tabs
  // inside it later.
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void HomeGlobalSearchVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  // This shared pointer to the screen is the target, delegate and data source for every control
  // wired below.
  const auto self = sharedAs<HomeGlobalSearchVC>();
  kit::View& root = *view();
  searchBar_ = std::make_unique<SearchBar>(root, kPrefix);
  searchTextfield_ = searchBar_->searchTextfield;
  itemContainer_ = std::make_shared<kit::View>();
  designersTableView_ = std::make_shared<kit::TableView>();
  categoryTableView_ = std::make_shared<kit::TableView>();
  tagTableView_ = std::make_shared<kit::TableView>();
  // 6: the first tab is marked.
  searchTabs_ = std::make_unique<SearchTabs>(
      root, std::vector<std::string>{"ITEMS", "DESIGNERS", "CATEGORIES", "TAGS"}, kPrefix,
      std::vector<std::shared_ptr<kit::View>>{itemContainer_, designersTableView_,
                                              categoryTableView_, tagTableView_});
  tabBarView_ = searchTabs_->tabBarView;
  tabBarView_->connect(self, &HomeGlobalSearchVC::tabBarButtonTapped);
  pageScrollView_ = searchTabs_->pageScrollView;
  // The follower watches the page scroll view and reports the page it settles on. The callback
  // routes that through setTabBarIndex, so the highlighted tab follows swipes.
  tabFollower_ = tabBarView_->follower(pageScrollView_, [this](int tab) { setTabBarIndex(tab); });

  // 1
  cachedCategories_ = CachedCategories::fromFactory();
  // categories_ is what the categories table shows, and allCategories_ is the unfiltered list
  // every keyword is filtered from, so both start from the same cache.
  categories_ = cachedCategories_.all();
  allCategories_ = categories_;
  // 4
  searchBar_->connect(self, kPlaceholder, &HomeGlobalSearchVC::closeButtonTapped,
                      &HomeGlobalSearchVC::searchButtonTapped,
                      &HomeGlobalSearchVC::searchTextFieldDidChangeEditing);
  // 5 (the search-history panel is not offered here)
  kelbrin::UIUtil::addShadowTo(*tabBarView_, std::nullopt, kelbrin::ShadowPosition::bottom,
                               UIUtil::screenSide(), 4, kit::Color::black());
  // 7, 8
  for (const auto& table : {designersTableView_, categoryTableView_, tagTableView_}) {
    table->setTableFooterView(std::make_shared<kit::View>());
    table->setDelegate(self);
    table->setDataSource(self);
  }
  // The page scroll view gets this screen as its delegate, so its scrolling reaches
  // scrollViewDidScroll and from there the tab follower.
  pageScrollView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  designersTableView_->registerCell<DesignerTableCell>(DesignerTableCell::kReuseIdentifier);
  categoryTableView_->registerCell<GenderCategoryCell>(GenderCategoryCell::kReuseIdentifier);
  tagTableView_->registerCell<ClothItemTagCell>(ClothItemTagCell::kReuseIdentifier);
  const std::array<kit::View*, 4> pages{itemContainer_.get(), designersTableView_.get(),
                                        categoryTableView_.get(), tagTableView_.get()};
  // Each page gets its own empty-state line, chosen by the same index as kEmptyTexts and
  // kEmptyIdentifiers: 0 items, 1 designers, 2 categories, 3 tags.
  for (std::size_t page = 0; page < pages.size(); ++page)
    resultLines_[page].attach(*pages[page], kEmptyTexts[page], kEmptyIdentifiers[page]);
  // This is called by hand so the bar, tabs and pages have frames before the first search builds
  // the item grid into itemContainer_'s bounds.
  viewDidLayoutSubviews();
  // 9
  designers_ = Factory::shared().designers();
  // 2: with the empty field this restores the local lists and asks for the empty keyword.
  search();
  // 10
  ClothItemService::getItemListByKeyword("", replies_.wrap([this](auto result) {
    if (result.items.empty())
      return;
    preloadedClothItems_ = result.items;
    // A search for a keyword has replaced the preloaded
    // items: they wait for the empty one.
    if (!keyword_.empty())
      return;
    clothItems_ = std::move(result.items);
    rebuildItemView();
    resultLines_[itemsPage].rowsChanged(clothItems_.size());
  }));
}

void HomeGlobalSearchVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  setupItemView();
}

// Does nothing until viewDidLoad has built the pages; viewDidLoad also calls it directly.
void HomeGlobalSearchVC::viewDidLayoutSubviews() {
  if (!pageScrollView_)
    return;
  const kit::Rect b = view()->bounds();
  // The search bar starts under the status bar and the tabs start under the bar: with a 20-point
  // status bar, the tab bar's top is 20 + 52 = 72.
  const double top = statusBarHeight;
  searchBar_->layout(top, b.width());
  searchTabs_->layout(top + SearchBar::kHeight, kTabBarHeight, b);
  // The grid is kept as large as its container, which the tabs have just resized.
  if (itemDazzoableView_)
    itemDazzoableView_->setFrame(itemContainer_->bounds());
}

// --- Searching ---

void HomeGlobalSearchVC::search() {
  // Whitespace-only input becomes the empty keyword, so it restores the local lists instead of
  // searching for spaces. Before the field exists, the keyword is empty too.
  const std::string keyword =
      kit::Text::trimmingWhitespacesAndNewlines(searchTextfield_ ? searchTextfield_->text() : "");
  keyword_ = keyword;
  // The empty keyword brings back every cached designer, the preloaded items and all categories at
  // once, without waiting for the server.
  if (keyword.empty()) {
    designers_ = Factory::shared().designers();
    clothItems_ = preloadedClothItems_;
    categories_ = allCategories_;
    designersTableView_->reloadData();
    categoryTableView_->reloadData();
    tagTableView_->reloadData();
    rebuildItemView();
  }
  // Categories are narrowed by prefix before the reply arrives: typing "sh" keeps "Shirts" and
  // "shoes" and drops "T-shirts". The empty keyword keeps them all.
  categories_ = categoriesStartingWith(allCategories_, keyword);
  categoryTableView_->reloadData();
  // Until this search answers, no tab says what it has.
  for (auto& line : resultLines_)
    line.hide();
  // Dropping earlier callbacks here means a slow reply to an older keyword cannot overwrite the
  // lists of this one.
  searches_.invalidate();
  SearchService::globalSearchWith(keyword,
                                  searches_.wrap([this](SearchService::GlobalSearchResult result) {
                                    // An unsuccessful reply leaves the local lists as they are and
                                    // only updates the lines.
                                    if (result.success)
                                      searchDidFinish(std::move(result));
                                    else
                                      showResultLines(false);
                                  }));
}

// Every list, including the locally narrowed categories, is replaced by the server's answer before
// the tables and grid reload.
void HomeGlobalSearchVC::searchDidFinish(SearchService::GlobalSearchResult result) {
  designers_ = std::move(result.designers);
  clothItems_ = std::move(result.items);
  categories_ = std::move(result.categories);
  tags_ = std::move(result.tags);
  designersTableView_->reloadData();
  categoryTableView_->reloadData();
  tagTableView_->reloadData();
  rebuildItemView();
  showResultLines(true);
}

void HomeGlobalSearchVC::showResultLines(bool answered) {
  const std::array<std::size_t, 4> rows{clothItems_.size(), designers_.size(), categories_.size(),
                                        tags_.size()};
  for (std::size_t page = 0; page < rows.size(); ++page) {
    // After a real answer, every page shows its count, so empty pages say they found nothing.
    // After a failure, a page that still holds local rows keeps showing them, and only empty pages
    // show the failure text. For example, a failed empty search with 12 preloaded items, 30
    // designers, all categories and no tags shows the failure text only on the tags page.
    if (answered || rows[page] > 0)
      resultLines_[page].loaded(rows[page]);
    else
      resultLines_[page].failed(kSearchFailedText);
  }
}

// The old grid is removed first because setupItemView builds nothing while one exists; the new
// grid takes the current clothItems_.
void HomeGlobalSearchVC::rebuildItemView() {
  if (itemDazzoableView_) {
    itemDazzoableView_->removeFromSuperview();
    itemDazzoableView_ = nullptr;
  }
  setupItemView();
}

void HomeGlobalSearchVC::setupItemView() {
  // Does nothing while a grid exists, so the call from viewDidAppear only builds one if none has
  // been made yet.
  if (itemDazzoableView_ || !itemContainer_)
    return;
  itemDazzoableView_ =
      makeSearchItemGrid(clothItems_, itemContainer_->bounds(), sharedAs<HomeGlobalSearchVC>());
  itemContainer_->addSubview(itemDazzoableView_);
  // The grid goes in over the page's line, which stays on top while it shows.
  resultLines_[itemsPage].rowsChanged(clothItems_.size());
}

// The return key does what the search button does: it closes the keyboard and searches the field's
// text.
bool HomeGlobalSearchVC::textFieldShouldReturn(kit::TextField&) {
  view()->endEditing(true);
  search();
  return false;
}

void HomeGlobalSearchVC::searchButtonTapped(kit::Button&) {
  view()->endEditing(true);
  search();
}

void HomeGlobalSearchVC::closeButtonTapped(kit::Button&) {
  leaveSearch(*this);
}

void HomeGlobalSearchVC::noMoreItemViewDidTapExploreNow(NoMoreItemView&) {
  leaveSearch(*this);
}

// --- Tabs ---

void HomeGlobalSearchVC::setTabBarIndex(int index) {
  auto button = tabBarView_ ? tabBarView_->button(index) : nullptr;
  // Selecting the current tab again, or an index with no button, changes nothing.
  if (index == tabBarIndex_ || !button)
    return;
  tabBarIndex_ = index;
  tabBarView_->selectTab(index, UIUtil::screenSide());
}

void HomeGlobalSearchVC::tabBarButtonTapped(kit::Button& sender) {
  // The button's tag and the current index go to the follower, which moves the pages.
  tabFollower_.tabTapped(sender.tag(), tabBarIndex_);
}

void HomeGlobalSearchVC::scrollViewDidScroll(kit::ScrollView& scrollView) {
  tabFollower_.scrolled(scrollView);
}

// --- Tables ---

int HomeGlobalSearchVC::numberOfRowsInSection(kit::TableView& tableView, int) {
  // Tables are told apart by address; any other table has no rows.
  if (&tableView == designersTableView_.get())
    return static_cast<int>(designers_.size());
  if (&tableView == categoryTableView_.get())
    return static_cast<int>(categories_.size());
  if (&tableView == tagTableView_.get())
    return static_cast<int>(tags_.size());
  return 0;
}

std::shared_ptr<kit::TableViewCell> HomeGlobalSearchVC::cellForRowAt(kit::TableView& tableView,
                                                                     const kit::IndexPath& path) {
  // A negative row is read as 0. A row past the end of its list, or a failed dequeue, gives an
  // empty plain cell instead of an out-of-range index.
  const auto row = static_cast<std::size_t>(std::max(0, path.row));
  if (&tableView == designersTableView_.get()) {
    auto cell = std::dynamic_pointer_cast<DesignerTableCell>(
        tableView.dequeueReusableCell(DesignerTableCell::kReuseIdentifier));
    if (!cell || row >= designers_.size())
      return std::make_shared<kit::TableViewCell>();
    cell->config(designers_[row]);
    return cell;
  }
  if (&tableView == categoryTableView_.get()) {
    auto cell = std::dynamic_pointer_cast<GenderCategoryCell>(
        tableView.dequeueReusableCell(GenderCategoryCell::kReuseIdentifier));
    if (!cell || row >= categories_.size())
      return std::make_shared<kit::TableViewCell>();
    cell->show(*categories_[row], cachedCategories_);
    return cell;
  }
  // Any table that is neither the designers' nor the categories' falls through to here, meaning
  // the tags table.
  auto cell = std::dynamic_pointer_cast<ClothItemTagCell>(
      tableView.dequeueReusableCell(ClothItemTagCell::kReuseIdentifier));
  if (!cell || row >= tags_.size())
    return std::make_shared<kit::TableViewCell>();
  cell->nameLabel()->setText(tags_[row]->label);
  return cell;
}

std::optional<double> HomeGlobalSearchVC::heightForRowAt(kit::TableView&, const kit::IndexPath&) {
  return kRowHeight;
}

void HomeGlobalSearchVC::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  // The row is deselected and the keyboard dismissed before anything opens.
  tableView.deselectRow(path, true);
  view()->endEditing(true);
  const auto row = static_cast<std::size_t>(std::max(0, path.row));
  if (&tableView == designersTableView_.get()) {
    if (row < designers_.size())
      UIUtil::showDesigner(designers_[row], sharedAs<HomeGlobalSearchVC>());
  } else if (&tableView == categoryTableView_.get()) {
    openCategory(row);
  } else if (&tableView == tagTableView_.get()) {
    openTag(row);
  }
}

void HomeGlobalSearchVC::openCategory(std::size_t row) {
  // A row past the end of the current list opens nothing.
  if (row < categories_.size())
    openCategoryItems(*this, replies_, categories_[row]);
}

void HomeGlobalSearchVC::openTag(std::size_t row) {
  if (row < tags_.size())
    openTagItems(*this, replies_, tags_[row]);
}

}  // namespace tavlin
