/*
 * Runs the tabbed search screen. viewDidLoad builds the bar, the three pages and the history
 * panel, fills the designer and user pages from the shared Factory cache, and asks the item
 * service for an opening list with an empty keyword. Typing, the search button or return call
 * search(), which sends the trimmed field text to the current tab's service only, through that
 * tab's CallbackScope. The matching *DidLoad method stores the answer, reloads the page and gives
 * its EmptyStateLine the count. Switching tabs saves the field text for the old tab and restores
 * the new tab's text. The history panel is resized each time its table asks for a row count.
 */
#include "src/search/GlobalSearchVC.hpp"

#include <algorithm>
#include <cmath>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/SearchService.hpp"
#include "src/api/UserService.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/Globals.hpp"
#include "src/model/User.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/search/SearchBar.hpp"
#include "src/search/SearchCollections.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/PagedTabs.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

GlobalSearchVC::GlobalSearchVC() = default;
GlobalSearchVC::~GlobalSearchVC() = default;

// Example: stored {a, b, c, d, cd} with nothing typed starts at 5 - 3 = 2 and returns cd, d, c.
// Typed "c" keeps c and cd by a case-sensitive find and returns cd, c.
std::vector<std::string> GlobalSearchVC::historyTerms(const std::vector<std::string>& stored,
                                                      const std::string& typed) {
  std::vector<std::string> terms;
  if (typed.empty()) {
    // The guard keeps the unsigned subtraction from wrapping; three or fewer stored terms start at
    // 0, so all of them are offered.
    const std::size_t first =
        stored.size() > kRecentTermCount ? stored.size() - kRecentTermCount : 0;
    terms.assign(stored.begin() + static_cast<std::ptrdiff_t>(first), stored.end());
  } else {
    std::copy_if(stored.begin(), stored.end(), std::back_inserter(terms),
                 [&](const std::string& term) { return term.find(typed) != std::string::npos; });
  }
  // Stored order is oldest first, so reversing puts the newest term on top.
  std::reverse(terms.begin(), terms.end());
  return terms;
}

// Defined in this file, so only the two explicit instantiations below can be linked; another
// Person type needs its own line there.
template <class Person>
std::vector<std::shared_ptr<Person>> GlobalSearchVC::filterLocally(
    const std::vector<std::shared_ptr<Person>>& people,
    const std::string& keyword) {
  std::vector<std::shared_ptr<Person>> kept;
  for (const auto& person : people) {
    const bool byUsername = kit::Text::containsIgnoringCase(person->username, keyword);
    // A missing full name is compared as an empty string.
    const bool byFullName = kit::Text::containsIgnoringCase(person->fullName.value_or(""), keyword);
    // Both the user name and the full name must contain the keyword; one match alone drops the
    // person.
    if (byUsername && byFullName)
      kept.push_back(person);
  }
  return kept;
}

template std::vector<std::shared_ptr<Designer>> GlobalSearchVC::filterLocally(
    const std::vector<std::shared_ptr<Designer>>&,
    const std::string&);
template std::vector<std::shared_ptr<User>> GlobalSearchVC::filterLocally(
    const std::vector<std::shared_ptr<User>>&,
    const std::string&);

// Before the view loads there is no tab bar, and a static empty list keeps the returned reference
// valid.
const std::vector<std::shared_ptr<kit::Button>>& GlobalSearchVC::tabBarButtons() const {
  static const std::vector<std::shared_ptr<kit::Button>> none;
  return tabBarView_ ? tabBarView_->tabBarButtons() : none;
}

std::shared_ptr<kit::Button> GlobalSearchVC::selectedTabBarButton() const {
  return tabBarView_ ? tabBarView_->selectedTabBarButton() : nullptr;
}

// 0 until the tab bar is built.
double GlobalSearchVC::tabBarIndicatorCenter() const {
  return tabBarView_ ? tabBarView_->indicatorCenterConstant() : 0;
}

// Reads the field afresh on each call; with no field yet the result is empty, which search()
// treats as nothing to send.
std::string GlobalSearchVC::trimmedText() const {
  return kit::Text::trimmingWhitespacesAndNewlines(searchTextfield_ ? searchTextfield_->text()
                                                                    : "");
}

// Shared by the tab bar and the history panel; numberOfRowsInSection applies it again after
// resizing the panel.
void GlobalSearchVC::applyShadow(kit::View& view) {
  kelbrin::UIUtil::addShadowTo(view, std::nullopt, kelbrin::ShadowPosition::bottom,
                               UIUtil::screenSide(), 4, kit::Color::black());
}

// The root is screen-sized and white; all subviews are added in viewDidLoad.
void GlobalSearchVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

// Order matters: buildViews creates every view the later steps dereference. The result lines can
// attach only once the three pages exist. showCachedPeople reports counts to those lines, so it
// follows the attach loop. Layout runs before the opening item request goes out.
void GlobalSearchVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  const auto self = sharedAs<GlobalSearchVC>();
  buildViews();
  // 1: the bar's strip is as tall as the status bar (laid out below).
  // 2
  searchBar_->connect(self, "Search designers, items and people",
                      &GlobalSearchVC::closeButtonTapped, &GlobalSearchVC::searchButtonTapped,
                      &GlobalSearchVC::searchTextFieldDidChangeEditing);
  styleTabBarAndHistoryPanel();
  setupDesignersPage();
  setupUsersPage();
  setupSearchHistory();
  // Indexed by the page constants, so this order must match designersPage, itemsPage, usersPage
  // and the entries of kEmptyTexts and kEmptyIdentifiers.
  const std::array<kit::View*, 3> pages{designersTableView_.get(), itemContainer_.get(),
                                        usersTableView_.get()};
  for (std::size_t page = 0; page < pages.size(); ++page)
    resultLines_[page].attach(*pages[page], kEmptyTexts[page], kEmptyIdentifiers[page]);
  showCachedPeople();
  viewDidLayoutSubviews();
  requestOpeningItems();
}

// The bar, the three pages under their tabs and the history panel over them.
void GlobalSearchVC::buildViews() {
  const auto self = sharedAs<GlobalSearchVC>();
  kit::View& root = *view();
  // searchBar_ owns the bar; the three pointers copied below let the rest of the class reach its
  // controls directly.
  searchBar_ = std::make_unique<SearchBar>(root, kTabPrefix);
  closeButton_ = searchBar_->closeButton;
  searchButton_ = searchBar_->searchButton;
  searchTextfield_ = searchBar_->searchTextfield;

  designersTableView_ = std::make_shared<kit::TableView>();
  designersTableView_->accessibilityIdentifier = kDesignersTableIdentifier;
  itemContainer_ = std::make_shared<kit::View>();
  itemContainer_->accessibilityIdentifier = kItemContainerIdentifier;
  usersTableView_ = std::make_shared<kit::TableView>();
  usersTableView_->accessibilityIdentifier = kUsersTableIdentifier;
  // 5: the first tab is marked.
  searchTabs_ = std::make_unique<SearchTabs>(
      root, std::vector<std::string>{"DESIGNERS", "ITEMS", "USERS"}, kTabPrefix,
      std::vector<std::shared_ptr<kit::View>>{designersTableView_, itemContainer_,
                                              usersTableView_});
  // The tab bar and page scroll view are made by SearchTabs and copied out for later steps and
  // layout.
  tabBarView_ = searchTabs_->tabBarView;
  tabBarView_->connect(self, &GlobalSearchVC::tabBarButtonTapped);
  pageScrollView_ = searchTabs_->pageScrollView;
  // A page change, whether tapped or swiped, reaches setTabBarIndex through this callback; the
  // lambda holds a raw this, and the follower it is stored in is a member of this controller.
  tabFollower_ = tabBarView_->follower(pageScrollView_, [this](int tab) { setTabBarIndex(tab); });
  searchHistoryContainer_ = std::make_shared<kit::View>();
  searchHistoryContainer_->accessibilityIdentifier = kHistoryContainerIdentifier;
  searchHistoryContainer_->setBackgroundColor(kit::Color::white());
  searchHistoryTableView_ = std::make_shared<kit::TableView>();
  searchHistoryTableView_->accessibilityIdentifier = kHistoryTableIdentifier;
  searchHistoryContainer_->addSubview(searchHistoryTableView_);
  // Added to the root last, so the history panel sits above the tab strip and the pages it
  // overlaps.
  root.addSubview(searchHistoryContainer_);
}

void GlobalSearchVC::styleTabBarAndHistoryPanel() {
  // 3
  applyShadow(*tabBarView_);
  applyShadow(*searchHistoryContainer_);
  // The panel starts fully transparent; updateSearchHistory fades it in or out.
  searchHistoryContainer_->setAlpha(0);
  // 4
  tabbarViewHeight_ = hideTabbarView ? 0 : kTabBarHeight;
  tabBarView_->setHidden(hideTabbarView);
}

void GlobalSearchVC::setupDesignersPage() {
  const auto self = sharedAs<GlobalSearchVC>();
  // 6
  designersTableView_->setTableFooterView(std::make_shared<kit::View>());
  designersTableView_->setDelegate(self);
  designersTableView_->setDataSource(self);
  // The page scroll view reports to this controller so scrollViewDidScroll can feed tabFollower_.
  pageScrollView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  designersTableView_->registerCell<DesignerTableCell>(DesignerTableCell::kReuseIdentifier);
}

void GlobalSearchVC::setupUsersPage() {
  const auto self = sharedAs<GlobalSearchVC>();
  // 7
  usersTableView_->setTableFooterView(std::make_shared<kit::View>());
  usersTableView_->setDelegate(self);
  usersTableView_->setDataSource(self);
  usersTableView_->registerCell<UserTableCell>(UserTableCell::kReuseIdentifier);
}

void GlobalSearchVC::setupSearchHistory() {
  const auto self = sharedAs<GlobalSearchVC>();
  // 8
  searchHistoryTableView_->setDelegate(self);
  searchHistoryTableView_->setDataSource(self);
  searchHistoryTableView_->setTableFooterView(std::make_shared<kit::View>());
  // Registered under the identifier that cellForRowAt dequeues for history rows.
  searchHistoryTableView_->registerCell<kit::TableViewCell>(kHistoryCellIdentifier);
}

// 9: what the cache holds is the designers' and users' answer until a search is made.
void GlobalSearchVC::showCachedPeople() {
  // Both lists come straight from the shared cache; an empty cache makes both lines report zero
  // rows.
  designers_ = Factory::shared().designers();
  users_ = Factory::shared().users();
  resultLines_[designersPage].loaded(designers_.size());
  resultLines_[usersPage].loaded(users_.size());
}

// 10: a search made meanwhile invalidates this answer, as it does an older search's.
void GlobalSearchVC::requestOpeningItems() {
  // An empty keyword asks for an opening list. It is wrapped in itemSearches_, and an items search
  // invalidates that scope, so this reply is dropped if it arrives after one.
  ClothItemService::getItemListByKeyword("", itemSearches_.wrap([this](auto result) {
    // A non-empty list is shown whatever success says; only an empty one tells a true empty answer
    // from a failure.
    if (!result.items.empty())
      itemsDidLoad(std::move(result.items));
    else if (result.success)
      resultLines_[itemsPage].loaded(0);
    else
      resultLines_[itemsPage].failed(kSearchFailedText);
  }));
}

void GlobalSearchVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  // The grid is built once the view has appeared and the container has its size; setupItemView
  // does nothing once the grid exists.
  setupItemView();
}

void GlobalSearchVC::viewDidLayoutSubviews() {
  // Layout can run before viewDidLoad has built the views, so it waits for the page scroll view.
  if (!pageScrollView_)
    return;
  const kit::Rect b = view()->bounds();
  // The search bar starts under the status bar, and the tabs start right under the bar's fixed
  // height.
  const double top = statusBarHeight;
  searchBar_->layout(top, b.width());
  const double tabTop = top + SearchBar::kHeight;
  searchTabs_->layout(tabTop, tabbarViewHeight_, b);
  // The grid may not exist yet; once it does, it is kept the size of its container.
  if (itemDazzoableView_)
    itemDazzoableView_->setFrame(itemContainer_->bounds());
  // The panel starts at the tab strip's top, over the tabs, with the height numberOfRowsInSection
  // last computed.
  searchHistoryContainer_->setFrame({0, tabTop, b.width(), searchHistoryContainerHeight_});
  searchHistoryTableView_->setFrame(searchHistoryContainer_->bounds());
}

// --- Item grid ---

void GlobalSearchVC::setupItemView() {
  // Returns early when a grid is already there, which is why itemsDidLoad removes the old one
  // first, or when the container is not built yet.
  if (itemDazzoableView_ || !itemContainer_)
    return;
  // The grid takes clothItems_ as they are when it is made; a new item answer rebuilds it rather
  // than updating it.
  itemDazzoableView_ =
      makeSearchItemGrid(clothItems_, itemContainer_->bounds(), sharedAs<GlobalSearchVC>());
  itemContainer_->addSubview(itemDazzoableView_);
  // The grid goes in over the page's line, which stays on top while it shows.
  resultLines_[itemsPage].rowsChanged(clothItems_.size());
}

// --- Tabs ---

std::string& GlobalSearchVC::searchTextOfTab(int index) {
  // Any index other than items or users, an out-of-range one included, maps to the designers text.
  if (index == itemsPage)
    return itemsSearchText_;
  if (index == usersPage)
    return usersSearchText_;
  return designersSearchText_;
}

void GlobalSearchVC::setTabBarIndex(int index) {
  auto button = tabBarView_ ? tabBarView_->button(index) : nullptr;
  // Ignores the tab already shown and any index without a button, so neither one overwrites the
  // field.
  if (index == tabBarIndex_ || !button)
    return;
  const int old = tabBarIndex_;
  tabBarIndex_ = index;
  // The old tab's text is saved from the field before the field takes the new tab's text. Example:
  // "coat" typed on designers, then moving to items, stores "coat" in designersSearchText_ and
  // shows itemsSearchText_, which starts empty.
  searchTextOfTab(old) = trimmedText();
  searchTextfield_->setText(searchTextOfTab(index));
  // The panel depends on the new tab and its text, so it is reconsidered right away.
  updateSearchHistory();
  tabBarView_->selectTab(index, UIUtil::screenSide());
}

void GlobalSearchVC::tabBarButtonTapped(kit::Button& sender) {
  // The follower scrolls the pages; the tab itself changes through its callback, not here.
  tabFollower_.tabTapped(sender.tag(), tabBarIndex_);
}

void GlobalSearchVC::scrollViewDidScroll(kit::ScrollView& scrollView) {
  tabFollower_.scrolled(scrollView);
}

// --- Searching ---

void GlobalSearchVC::search() {
  // Blank or whitespace-only text sends nothing.
  const std::string keyword = trimmedText();
  if (keyword.empty())
    return;
  switch (tabBarIndex_) {
    case designersPage:
      // Invalidating before the new request drops a late reply to an earlier designer search, so
      // it cannot show over this one.
      designerSearches_.invalidate();
      DesignerService::getDesignerListByKeyword(
          keyword, designerSearches_.wrap([this, keyword](auto, auto, bool success, auto list) {
            designersDidLoad(keyword, success, std::move(list));
          }));
      break;
    case itemsPage:
      // Only item keywords go into the stored history the panel reads, and each is saved before
      // the request, whatever its outcome.
      SearchService::saveSearchKeyword(keyword);
      itemSearches_.invalidate();
      ClothItemService::getItemListByKeyword(keyword, itemSearches_.wrap([this](auto result) {
        itemsDidLoad(std::move(result.items), result.success);
      }));
      break;
    case usersPage:
      userSearches_.invalidate();
      UserService::getUserListByKeyword(
          0, keyword, userSearches_.wrap([this, keyword](auto, auto, bool success, auto list) {
            usersDidLoad(keyword, success, std::move(list));
          }));
      break;
    default:
      break;
  }
}

void GlobalSearchVC::designersDidLoad(const std::string& keyword,
                                      bool success,
                                      std::vector<std::shared_ptr<Designer>> designers) {
  // On failure the page falls back to the cached designers filtered by the keyword. Example: "ann"
  // keeps user name "Anna_k" with full name "Anna K", but drops a designer whose full name lacks
  // "ann".
  designers_ =
      success ? std::move(designers) : filterLocally(Factory::shared().designers(), keyword);
  designersTableView_->reloadData();
  resultLines_[designersPage].loaded(designers_.size());
}

void GlobalSearchVC::itemsDidLoad(std::vector<std::shared_ptr<ClothItem>> items, bool success) {
  clothItems_ = std::move(items);
  // The old grid is removed first; otherwise setupItemView would return early and keep the old
  // items.
  if (itemDazzoableView_) {
    itemDazzoableView_->removeFromSuperview();
    itemDazzoableView_ = nullptr;
  }
  setupItemView();
  // Items shown even without success count as loaded; failure is reported only when there is
  // nothing to show.
  if (success || !clothItems_.empty())
    resultLines_[itemsPage].loaded(clothItems_.size());
  else
    resultLines_[itemsPage].failed(kSearchFailedText);
}

void GlobalSearchVC::usersDidLoad(const std::string& keyword,
                                  bool success,
                                  std::vector<std::shared_ptr<User>> users) {
  // Same fallback as for designers: the cached users filtered by the keyword.
  users_ = success ? std::move(users) : filterLocally(Factory::shared().users(), keyword);
  usersTableView_->reloadData();
  resultLines_[usersPage].loaded(users_.size());
}

// --- History panel ---

void GlobalSearchVC::updateSearchHistory() {
  bool hide = true;
  // The panel is offered only while the field is being edited on the items tab; otherwise it hides
  // whatever the history holds.
  if (searchTextfield_->isFirstResponder() && tabBarIndex_ == itemsPage) {
    const auto stored = kit::UserDefaults::standard()
                            .stringArrayForKey(UserDefaultsKey::kItemSearchHistory)
                            .value_or(std::vector<std::string>{});
    // With nothing typed this gives the three latest terms, otherwise every stored term containing
    // the text.
    itemSearchHistory_ = historyTerms(stored, trimmedText());
    // Reloading makes the table call numberOfRowsInSection, which resizes the panel before it is
    // shown.
    searchHistoryTableView_->reloadData();
    hide = itemSearchHistory_.empty();
  }
  kelbrin::UIUtil::hide(hide, *searchHistoryContainer_, 0.3, true);
}

// --- Typing ---

void GlobalSearchVC::searchTextFieldDidChangeEditing(kit::Control&) {
  // Under four characters only the panel is refreshed; from four on, each edit searches the
  // current tab. Example: "sho" updates the history, "shoe" sends a search.
  if (kit::Text::characterCount(searchTextfield_->text()) < kSearchTriggerLength)
    updateSearchHistory();
  else
    search();
}

void GlobalSearchVC::textFieldDidBeginEditing(kit::TextField& field) {
  // With shorter text, beginning to edit changes nothing here.
  if (kit::Text::characterCount(field.text()) >= kSearchTriggerLength)
    updateSearchHistory();
}

void GlobalSearchVC::textFieldDidEndEditing(kit::TextField& field) {
  if (kit::Text::characterCount(field.text()) >= kSearchTriggerLength)
    updateSearchHistory();
}

bool GlobalSearchVC::textFieldShouldReturn(kit::TextField&) {
  // Editing ends before the search, so the keyboard is gone when the results arrive.
  view()->endEditing(true);
  search();
  return false;
}

void GlobalSearchVC::searchButtonTapped(kit::Button&) {
  view()->endEditing(true);
  search();
}

void GlobalSearchVC::closeButtonTapped(kit::Button&) {
  // Closing and the item grid's explore action leave the search the same way.
  leaveSearch(*this);
}

void GlobalSearchVC::noMoreItemViewDidTapExploreNow(NoMoreItemView&) {
  leaveSearch(*this);
}

// --- Tables ---

int GlobalSearchVC::numberOfRowsInSection(kit::TableView& tableView, int) {
  // One data source serves three tables, told apart by address; any other table gets zero rows.
  if (&tableView == designersTableView_.get())
    return static_cast<int>(designers_.size());
  if (&tableView == usersTableView_.get())
    return static_cast<int>(users_.size());
  if (&tableView == searchHistoryTableView_.get()) {
    const int count = static_cast<int>(itemSearchHistory_.size());
    if (count > 0) {
      // Asking for the history count also sizes the panel to the sum of the first
      // kHistoryVisibleRows heights, so a longer history scrolls inside it. Example: three
      // one-line terms give 3 × 40 = 120 points.
      searchHistoryContainerHeight_ = 0;
      for (int row = 0; row < std::min(count, kHistoryVisibleRows); ++row)
        searchHistoryContainerHeight_ += historyRowHeight(row);
      // The relayout applies the new height at once; with no terms the old height stays, and
      // updateSearchHistory hides the panel.
      viewDidLayoutSubviews();
      applyShadow(*searchHistoryContainer_);
    }
    return count;
  }
  return 0;
}

void GlobalSearchVC::styleHistoryRow(kit::TableViewCell& cell) {
  kit::Label& label = *cell.textLabel();
  label.setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 13));
  label.setTextAlignment(kit::TextAlignment::left);
  label.setNumberOfLines(0);  // a long term wraps and its row grows, so it shows whole
  // The term stands indented, and so do the lines it wraps onto.
  cell.indentationLevel = 1;
  cell.indentationWidth = kHistoryTermIndent;
}

// 40 points, or what the term needs when it wraps in the width the plain cell gives its label.
double GlobalSearchVC::historyRowHeight(int row) const {
  // A negative row is clamped to 0; a row past the list gets the plain height.
  const auto index = static_cast<std::size_t>(std::max(0, row));
  if (index >= itemSearchHistory_.size())
    return kHistoryRowHeight;
  // A throwaway cell, styled and laid out like a real history row, so the label's width and
  // measured height match what cellForRowAt shows.
  kit::TableViewCell measure;
  styleHistoryRow(measure);
  measure.setFrame({0, 0, searchHistoryTableView_->bounds().width(), kHistoryRowHeight});
  measure.layoutSubviews();
  kit::Label& label = *measure.textLabel();
  label.setText(itemSearchHistory_[index]);
  // A zero height lets the label report the height it needs at its width. Example: 34 points
  // needed gives max(40, 34 + 12) = 46; 17 needed stays at 40.
  const double needed = label.sizeThatFits({label.frame().width(), 0}).height;
  return std::max(kHistoryRowHeight, std::ceil(needed) + kHistoryRowPadding);
}

std::shared_ptr<kit::TableViewCell> GlobalSearchVC::cellForRowAt(kit::TableView& tableView,
                                                                 const kit::IndexPath& path) {
  // A negative row is clamped to 0; the bounds checks below then reject rows past each list.
  const auto row = static_cast<std::size_t>(std::max(0, path.row));
  const auto self = sharedAs<GlobalSearchVC>();
  if (&tableView == designersTableView_.get()) {
    auto cell = std::dynamic_pointer_cast<DesignerTableCell>(
        tableView.dequeueReusableCell(DesignerTableCell::kReuseIdentifier));
    // A cell of the wrong type or a row past the list yields a blank plain cell instead of an
    // out-of-range index.
    if (!cell || row >= designers_.size())
      return std::make_shared<kit::TableViewCell>();
    cell->config(designers_[row]);
    cell->delegate = std::static_pointer_cast<DesignerTableCellDelegate>(self);
    return cell;
  }
  if (&tableView == usersTableView_.get()) {
    auto cell = std::dynamic_pointer_cast<UserTableCell>(
        tableView.dequeueReusableCell(UserTableCell::kReuseIdentifier));
    if (!cell || row >= users_.size())
      return std::make_shared<kit::TableViewCell>();
    cell->delegate = std::static_pointer_cast<UserTableCellDelegate>(self);
    cell->config(users_[row], false);
    return cell;
  }
  // Any table that is not the designers or users table is treated as the history table.
  auto cell = tableView.dequeueReusableCell(kHistoryCellIdentifier);
  if (!cell || row >= itemSearchHistory_.size())
    return std::make_shared<kit::TableViewCell>();
  // The cell's own text label, which the cell lays out across its row; the content view's other
  // label is the hidden detail label of the plain style.
  styleHistoryRow(*cell);
  cell->textLabel()->setText(itemSearchHistory_[row]);
  return cell;
}

std::optional<double> GlobalSearchVC::heightForRowAt(kit::TableView& tableView,
                                                     const kit::IndexPath& path) {
  // History rows are measured term by term; the designers table and any other table use the fixed
  // designer height.
  if (&tableView == searchHistoryTableView_.get())
    return historyRowHeight(path.row);
  if (&tableView == usersTableView_.get())
    return UserTableCell::kRowHeight;
  return kDesignerRowHeight;
}

void GlobalSearchVC::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  // Editing ends first, so the keyboard goes before the next screen or search.
  tableView.deselectRow(path, true);
  view()->endEditing(true);
  const auto row = static_cast<std::size_t>(std::max(0, path.row));
  const auto self = sharedAs<GlobalSearchVC>();
  if (&tableView == designersTableView_.get()) {
    if (row < designers_.size())
      UIUtil::showDesigner(designers_[row], self);
  } else if (&tableView == usersTableView_.get()) {
    if (row < users_.size())
      UIUtil::showUser(users_[row], self);
  } else if (&tableView == searchHistoryTableView_.get()) {
    if (row < itemSearchHistory_.size()) {
      // A chosen term replaces the field text and is searched at once; search() uses the current
      // tab, which is items whenever updateSearchHistory has shown the panel.
      searchTextfield_->setText(itemSearchHistory_[row]);
      search();
    }
  }
}

void GlobalSearchVC::userTableCellDidTapExtraInfoLabel(UserTableCell& cell,
                                                       kit::TapGestureRecognizer&) {
  // Following needs a signed-in user; otherwise an alert appears and nothing else changes.
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(std::string(kSignedOutTitle),
                                            std::string(kSignedOutMessage), this);
    return;
  }
  // A cell with no user ignores the tap; the cell's extra info label goes along to toggleFollow.
  if (cell.user)
    UIUtil::toggleFollow(cell.user, cell.extraInfoLabel(), sharedAs<GlobalSearchVC>());
}

}  // namespace tavlin
