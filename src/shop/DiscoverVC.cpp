/*
 * Runs the discovery screen: four pages (women's categories, men's categories, brands with a
 * search field, people) sit side by side in a paging scroll view under a tab bar. viewDidLoad
 * builds them in a fixed order, because later steps read frames and members that earlier ones
 * create. Lists start from Factory's shared cache. Service replies go through replies_ and are
 * appended by addDesigner and addUser, which drop ids already listed. The controller is data
 * source and delegate of all four tables and tells them apart by pointer identity.
 */
#include "src/shop/DiscoverVC.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/api/GenderItemCategoryService.hpp"
#include "src/api/UserService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/GenderItemCategory.hpp"
#include "src/model/GenderItemSubCategory.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/shop/GenderCategoryCell.hpp"
#include "src/shop/ShopLinks.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

constexpr const char* kDiscoverTabTitles[] = {"WOMEN", "MEN", "BRANDS", "PEOPLE"};
constexpr double kDiscoverSearchHeight = 52;

}  // namespace

DiscoverVC::DiscoverVC() = default;
DiscoverVC::~DiscoverVC() = default;

// Only leading white space is trimmed, so "  ab" and "ab" match the same designers, while a
// trailing space stays part of the prefix. Before the field exists, the result is the trimmed
// empty text.
std::string DiscoverVC::searchKeyword() const {
  return kit::Text::trimmingLeadingWhitespaces(
      designerSearchTextField_ ? designerSearchTextField_->text() : "");
}

// Keeps, in input order, each designer whose username or, when present, full name starts with the
// keyword ignoring case. The two tests are joined by or, so a designer matching both is still
// added once.
std::vector<std::shared_ptr<Designer>> DiscoverVC::filterDesigners(
    const std::vector<std::shared_ptr<Designer>>& designers,
    const std::string& keyword) {
  std::vector<std::shared_ptr<Designer>> found;
  for (const auto& designer : designers) {
    if (kit::Text::hasPrefixIgnoringCase(designer->username, keyword) ||
        (designer->fullName && kit::Text::hasPrefixIgnoringCase(*designer->fullName, keyword)))
      found.push_back(designer);
  }
  return found;
}

void DiscoverVC::loadView() {
  // The root view takes the main screen's bounds; all later layout reads view()->bounds().
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

std::shared_ptr<kit::TableView> DiscoverVC::makeTable(const char* identifier) {
  // All four tables share this controller as delegate and data source, which is why every table
  // callback below branches on which table called.
  auto self = sharedAs<DiscoverVC>();
  auto table = std::make_shared<kit::TableView>();
  table->accessibilityIdentifier = identifier;
  table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  table->setTableFooterView(std::make_shared<kit::View>());
  return table;
}

void DiscoverVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  // The title bar comes first because the tab bar is placed at its bottom, and fillLists later
  // writes into titleLabel_ and btnSearch_.
  const double barBottom = setUpTitleBar();
  setUpTabBar(barBottom);
  // setUpPages lays out through viewDidLayoutSubviews, which reads tabBarView_'s frame, so it must
  // follow setUpTabBar.
  setUpPages();
  connectSearchAndTabs();
  // Filling comes after wiring so the tables and footers exist when rows and load-more footers are
  // attached.
  fillLists();
  observeDesignerList();
}

// The bar: the menu button, the title and the search button. Gives the bar's bottom.
double DiscoverVC::setUpTitleBar() {
  auto self = sharedAs<DiscoverVC>();
  kit::View& root = *view();
  const double width = root.bounds().size.width;
  // The bar's back button serves as the menu button here, and its tap ends editing and goes back.
  ScreenTitleBar bar(root, kTitle, "DiscoverVC");
  titleLabel_ = bar.titleLabel;
  titleLabel_->accessibilityIdentifier = kTitleIdentifier;
  bar.backButton->accessibilityIdentifier = kMenuIdentifier;
  bar.backButton->addTarget(self, &DiscoverVC::menuButtonTapped, kit::ControlEvent::touchUpInside);
  // Pinned 72 points from the right edge and 64 wide, which leaves an 8-point margin; it is as
  // tall as the bar.
  btnSearch_ =
      std::make_shared<kit::Button>(kit::Rect{width - 72, 0, 64, ScreenTitleBar::kBarHeight});
  btnSearch_->accessibilityIdentifier = kSearchIdentifier;
  btnSearch_->setTitle("Search", kit::ControlState::normal);
  btnSearch_->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
  btnSearch_->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 15));
  btnSearch_->addTarget(self, &DiscoverVC::searchButtonTapped, kit::ControlEvent::touchUpInside);
  bar.navBarView->addSubview(btnSearch_);
  return bar.bottom();
}

// The tab bar, one button per page, named after its title ("DiscoverVC.tab.BRANDS").
void DiscoverVC::setUpTabBar(double top) {
  auto self = sharedAs<DiscoverVC>();
  kit::View& root = *view();
  const double width = root.bounds().size.width;
  tabBarView_ = std::make_shared<PagedTabBarView>(
      std::vector<std::string>(std::begin(kDiscoverTabTitles), std::end(kDiscoverTabTitles)),
      "DiscoverVC", PagedTabBarView::IndicatorStyle::tabWide);
  tabBarView_->setFrame({0, top, width, kTabBarHeight});
  // The button's tag is used as its index into the titles, so the tags must run in page order.
  for (const auto& button : tabBarView_->tabBarButtons())
    button->accessibilityIdentifier =
        std::string("DiscoverVC.tab.") + kDiscoverTabTitles[button->tag()];
  tabBarView_->connect(self, &DiscoverVC::tabBarButtonTapped);
  root.addSubview(tabBarView_);
}

// The pages side by side; the brands' page is in view from the start.
void DiscoverVC::setUpPages() {
  kit::View& root = *view();
  // Paging with no bounce keeps the offset at whole multiples of the page width, which the tab
  // follower and the offset rescaling in layout rely on.
  pageScrollView_ = std::make_shared<kit::ScrollView>();
  pageScrollView_->accessibilityIdentifier = kPagesIdentifier;
  pageScrollView_->isPagingEnabled = true;
  pageScrollView_->bounces = false;
  pageScrollView_->showsHorizontalScrollIndicator = false;
  designersPage_ = std::make_shared<kit::View>();
  designerSearchTextField_ = std::make_shared<kit::TextField>();
  designerSearchTextField_->accessibilityIdentifier = kSearchFieldIdentifier;
  designerSearchTextField_->setPlaceholder("Search brands");
  // The brands page is a plain view that holds the search field above its table; the other three
  // pages are tables themselves.
  designersTableView_ = makeTable("DiscoverVC.designersTableView");
  designersTableView_->registerCell<DesignerTableCell>(DesignerTableCell::kReuseIdentifier);
  designersPage_->addSubview(designerSearchTextField_);
  designersPage_->addSubview(designersTableView_);
  usersTableView_ = makeTable("DiscoverVC.usersTableView");
  usersTableView_->registerCell<UserTableCell>(UserTableCell::kReuseIdentifier);
  womenTableView_ = makeTable("DiscoverVC.womenTableView");
  menTableView_ = makeTable("DiscoverVC.menTableView");
  for (const auto& table : {womenTableView_, menTableView_})
    table->registerCell<GenderCategoryCell>(GenderCategoryCell::kReuseIdentifier);
  // The insertion order must match the page constants (women 0, men 1, designers 2, users 3),
  // because viewDidLayoutSubviews places pages in that same order.
  for (const auto& page : std::initializer_list<std::shared_ptr<kit::View>>{
           womenTableView_, menTableView_, designersPage_, usersTableView_})
    pageScrollView_->addSubview(page);
  // Inserted at index 0 so it sits below the bars added earlier.
  root.insertSubview(pageScrollView_, 0);
  // Frames are set now so the offset has a real width. For example, a 375-point-wide scroll view
  // gives an offset of 750 for the brands page.
  viewDidLayoutSubviews();
  pageScrollView_->setContentOffset({pageScrollView_->frame().size.width * designersPage, 0},
                                    false);
}

// The search field's editing, and the tabs following the pages.
void DiscoverVC::connectSearchAndTabs() {
  auto self = sharedAs<DiscoverVC>();
  // The delegate handles the return key, and each edit refilters through searchTextDidChange.
  designerSearchTextField_->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
  designerSearchTextField_->addTarget(self, &DiscoverVC::searchTextDidChange,
                                      kit::ControlEvent::editingChanged);
  // Marks the brands tab at the start, matching tabBarIndex_'s initial value.
  tabBarView_->setSelectedTabBarButton(tabBarView_->button(designersPage));
  // Every tap ends editing and scrolls to its tab's page, the current tab's too.
  tabFollower_ = tabBarView_->follower(pageScrollView_, [this](int tab) { setTabBarIndex(tab); });
  tabFollower_.currentTabTapScrolls = true;
  tabFollower_.willScrollToTab = [this](int) { view()->endEditing(true); };
  // Scrolling of the pages reaches scrollViewDidScroll, which keeps the tab follower in step.
  pageScrollView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
}

// The lists from the shared cache, with a footer where it holds a page's worth; what the cache
// lacks is asked for.
void DiscoverVC::fillLists() {
  auto& factory = Factory::shared();
  designers_ = factory.designers();
  // For a category, the cached list is dropped and the first page is fetched. Its offset is 0
  // because designers_ was just cleared. The page is shown under the opener's title with the
  // search button hidden, and no designers footer is added.
  if (!categoryId.empty()) {
    titleLabel_->setText(titleHeaderText.value_or(""));
    btnSearch_->setHidden(true);
    designers_.clear();
    loadMoreDesigners();
  } else if (designers_.size() > kFooterThreshold && !factory.allDesignersAreFetched &&
             !designersFooter_.lock()) {
    auto footer = kit::LoadMoreFooter::add(*designersTableView_,
                                           replies_.wrap([this] { loadMoreDesigners(); }));
    // An empty description leaves the finished footer without text.
    footer->setNoMoreDataDescription("");
    designersFooter_ = footer;
  }
  users_ = factory.users();
  // Users use the same threshold but have no completeness flag, so any 6 or more cached users get
  // a footer.
  if (users_.size() > kFooterThreshold && !usersFooter_.lock()) {
    auto footer =
        kit::LoadMoreFooter::add(*usersTableView_, replies_.wrap([this] { loadMoreUsers(); }));
    footer->setNoMoreDataDescription("");
    usersFooter_ = footer;
  }
  womenCategory_ = factory.womenCategory;
  // A tree missing from the cache is requested; its page shows zero rows until the reply arrives.
  if (!womenCategory_)
    loadGenderCategory(true);
  menCategory_ = factory.menCategory;
  if (!menCategory_)
    loadGenderCategory(false);
}

void DiscoverVC::observeDesignerList() {
  // The observer captures a weak pointer, so the notification center does not keep the screen
  // alive. The token is kept in designerListObserver_.
  std::weak_ptr<DiscoverVC> weak = sharedAs<DiscoverVC>();
  designerListObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::designerListDidFinishLoading, nullptr,
      [weak](const kit::Notification& notification) {
        if (auto screen = weak.lock())
          screen->designerListDidFinishLoading(notification);
      });
}

void DiscoverVC::loadGenderCategory(bool women) {
  // The tree goes into the cache even when the screen is gone, so the next screen has it.
  std::weak_ptr<DiscoverVC> weak = sharedAs<DiscoverVC>();
  GenderItemCategoryService::getGenderCategoryItem(
      women ? GenderItemCategoryService::Endpoint::womenCategory
            : GenderItemCategoryService::Endpoint::menCategory,
      women ? "Women" : "Men", [weak, women](auto, bool, std::shared_ptr<GenderItemCategory> tree) {
        auto screen = weak.lock();
        if (screen)
          (women ? screen->womenCategory_ : screen->menCategory_) = tree;
        if (women)
          Factory::shared().womenCategory = tree;
        else
          Factory::shared().menCategory = tree;
        if (screen)
          (women ? screen->womenTableView_ : screen->menTableView_)->reloadData();
      });
}

void DiscoverVC::viewDidLayoutSubviews() {
  // Nothing can be laid out until setUpPages has created the pages.
  if (!pageScrollView_)
    return;
  const kit::Rect bounds = view()->bounds();
  // top is read before the tab bar is resized. Only the bar's width changes; its origin y is kept.
  const double top = tabBarView_->frame().maxY();
  tabBarView_->setFrame({0, tabBarView_->frame().origin.y, bounds.size.width, kTabBarHeight});
  // The offset and width are captured before resizing so the visible page survives a width change.
  // For example, offset 750 at width 375 becomes 750 / 375 × 414 = 828 at width 414, which is
  // still page 2.
  const kit::Point offset = pageScrollView_->contentOffset();
  const double oldWidth = pageScrollView_->frame().size.width;
  pageScrollView_->setFrame({0, top, bounds.size.width, std::max(0.0, bounds.size.height - top)});
  const double w = pageScrollView_->frame().size.width;
  const double h = pageScrollView_->frame().size.height;
  // This must follow the same order as the page constants and the insertion in setUpPages.
  const std::shared_ptr<kit::View> pages[] = {womenTableView_, menTableView_, designersPage_,
                                              usersTableView_};
  for (std::size_t i = 0; i < std::size(pages); ++i)
    pages[i]->setFrame({w * static_cast<double>(i), 0, w, h});
  // The field is inset 16 points on each side at y 8 and 36 points tall; the designers table
  // starts below it at 52.
  designerSearchTextField_->setFrame({16, 8, std::max(0.0, w - 32), 36});
  designersTableView_->setFrame(
      {0, kDiscoverSearchHeight, w, std::max(0.0, h - kDiscoverSearchHeight)});
  // The content is four page widths wide, one per tab.
  pageScrollView_->setContentSize({w * std::size(pages), h});
  // The first layout has oldWidth 0, so it skips the rescale, which would otherwise divide by
  // zero.
  if (oldWidth > 0 && oldWidth != w)
    pageScrollView_->setContentOffset({offset.x / oldWidth * w, 0}, false);
  // The brands' tab is marked from the start.
  const double tabWidth = bounds.size.width / std::max<std::size_t>(1, tabBarButtons().size());
  // This runs only while the indicator is still at 0 and the brands tab is current. For example,
  // width 375 over 4 buttons gives a tab width of 93.75, so the indicator is set to 187.5. The
  // max(1, …) guards against zero buttons.
  if (tabBarView_->indicatorCenterConstant() == 0 && tabBarIndex_ == designersPage)
    tabBarView_->setIndicatorCenterConstant(tabWidth * designersPage);
}

// --- Pages of designers and people ---

void DiscoverVC::settleFooter(const std::shared_ptr<kit::LoadMoreFooter>& footer,
                              std::size_t count) {
  // A null footer, meaning none was attached or it is gone, is skipped.
  if (!footer)
    return;
  // A reply of 16 or more records counts as full, so the footer returns to idle and can load
  // again. A reply of 9 records marks the end.
  if (count >= static_cast<std::size_t>(kPageSize))
    footer->stopLoading();
  else
    footer->noticeNoMoreData();
}

void DiscoverVC::lock(kit::TableView& table, bool& flag) {
  // The flag is set before the request goes out, so a second trigger returns early until the reply
  // unlocks it.
  flag = true;
  table.setUserInteractionEnabled(false);
  table.setContentOffset(table.contentOffset(), false);
}

void DiscoverVC::unlock(kit::TableView& table, bool& flag) {
  flag = false;
  table.setUserInteractionEnabled(true);
}

// The offset is the count already held, so with 16 designers listed the next request starts at 16.
// categoryId, when set, restricts the list to that category.
void DiscoverVC::loadMoreDesigners() {
  if (loadMoreDesignersLocked_)
    return;
  lock(*designersTableView_, loadMoreDesignersLocked_);
  DesignerService::getDesignerList(
      DesignerListType::all, static_cast<std::int64_t>(designers_.size()), false, categoryId,
      replies_.wrap([this](auto, auto, bool, DesignerService::DesignerList page) {
        // The footer is settled by the reply's full size, which still counts any duplicates that
        // addDesigner then drops.
        settleFooter(designersFooter_.lock(), page.size());
        for (const auto& designer : page)
          addDesigner(designer);
        // Unlocking happens only here, inside the reply.
        unlock(*designersTableView_, loadMoreDesignersLocked_);
      }));
}

void DiscoverVC::loadMoreUsers() {
  if (loadMoreUsersLocked_)
    return;
  lock(*usersTableView_, loadMoreUsersLocked_);
  // The offset is the number of users held; the keyword is empty, so every user qualifies.
  UserService::getUserListByKeyword(
      static_cast<std::int64_t>(users_.size()), "",
      replies_.wrap([this](auto, auto, bool, std::vector<std::shared_ptr<User>> page) {
        settleFooter(usersFooter_.lock(), page.size());
        for (const auto& user : page)
          addUser(user);
        unlock(*usersTableView_, loadMoreUsersLocked_);
      }));
}

void DiscoverVC::addDesigner(const std::shared_ptr<Designer>& designer) {
  if (!designer)
    return;
  // A linear scan by id, so adding a page of 16 to a list of n costs about 16n comparisons.
  const bool known = std::any_of(designers_.begin(), designers_.end(),
                                 [&](const auto& d) { return d->id == designer->id; });
  if (known) {
    kelbrin::Log::log("designer already exists", kelbrin::Log::Level::trace, "addDesigner(_:)");
    return;
  }
  // A category's designers stay out of the shared cache, which holds the full list.
  if (categoryId.empty())
    Factory::shared().add(designer);
  designers_.push_back(designer);
  // While filtering, the table shows the filtered list: it is filtered again rather than given
  // a row that is not in it.
  if (isSearchingDesigner_) {
    searchingDesigners_ = filterDesigners(designers_, searchKeyword());
    designersTableView_->reloadData();
  } else if (categoryId.empty()) {
    // Only the unfiltered full list appends a single row, at row size − 1 of section 0, matching
    // the element just pushed. A category's list reloads instead.
    designersTableView_->insertRows({{0, static_cast<int>(designers_.size()) - 1}},
                                    kit::TableView::RowAnimation::none);
  } else {
    designersTableView_->reloadData();
  }
}

void DiscoverVC::addUser(const std::shared_ptr<User>& user) {
  if (!user)
    return;
  const bool known =
      std::any_of(users_.begin(), users_.end(), [&](const auto& u) { return u->id == user->id; });
  if (known) {
    kelbrin::Log::log("user already exists", kelbrin::Log::Level::trace, "addUser(_:)");
    return;
  }
  // Unlike designers, users always go into the shared cache.
  Factory::shared().add(user);
  users_.push_back(user);
  usersTableView_->insertRows({{0, static_cast<int>(users_.size()) - 1}},
                              kit::TableView::RowAnimation::none);
}

void DiscoverVC::designerListDidFinishLoading(const kit::Notification&) {
  // A notification can arrive before the view loads, when the tables do not exist yet.
  if (!isViewLoaded()) {
    kelbrin::Log::log("view is not loaded", kelbrin::Log::Level::trace,
                      "designerListDidFinishLoading(_:)");
    return;
  }
  // A category's page keeps that category's designers.
  if (!categoryId.empty())
    return;
  // The cache's list replaces the screen's, and an active filter is reapplied before the reload.
  designers_ = Factory::shared().designers();
  if (isSearchingDesigner_)
    searchingDesigners_ = filterDesigners(designers_, searchKeyword());
  designersTableView_->reloadData();
}

// --- Filter ---

void DiscoverVC::updateDesignerSearch(const std::string& keyword) {
  // The test trims, but the filter receives keyword as passed; searchTextDidChange already hands
  // it the trimmed text.
  if (!kit::Text::trimmingLeadingWhitespaces(keyword).empty()) {
    searchingDesigners_ = filterDesigners(designers_, keyword);
    isSearchingDesigner_ = true;
  } else {
    // searchingDesigners_ is left as it was, but shownDesigners no longer reads it.
    isSearchingDesigner_ = false;
  }
  designersTableView_->reloadData();
}

void DiscoverVC::searchTextDidChange(kit::Control&) {
  updateDesignerSearch(searchKeyword());
}

bool DiscoverVC::textFieldShouldReturn(kit::TextField&) {
  // The return key dismisses the keyboard by ending editing on the whole view.
  view()->endEditing(true);
  return true;
}

// Row counts, cells and selection all read this one list, so the filtered and unfiltered indexes
// never mix.
const std::vector<std::shared_ptr<Designer>>& DiscoverVC::shownDesigners() const {
  return isSearchingDesigner_ ? searchingDesigners_ : designers_;
}

// --- Tabs ---

std::shared_ptr<kit::Button> DiscoverVC::selectedTabBarButton() const {
  return tabBarView_ ? tabBarView_->selectedTabBarButton() : nullptr;
}

const std::vector<std::shared_ptr<kit::Button>>& DiscoverVC::tabBarButtons() const {
  // A static empty vector lets a reference be returned before tabBarView_ exists.
  static const std::vector<std::shared_ptr<kit::Button>> none;
  return tabBarView_ ? tabBarView_->tabBarButtons() : none;
}

void DiscoverVC::setTabBarIndex(int index) {
  if (index == tabBarIndex_)
    return;
  // Out-of-range indexes are ignored; for example, 4 with four buttons returns here.
  if (index < 0 || static_cast<std::size_t>(index) >= tabBarButtons().size())
    return;
  tabBarIndex_ = index;
  tabBarView_->selectTab(index, UIUtil::screenSide());
  // The relayout runs the indicator check in viewDidLayoutSubviews for the new index.
  viewDidLayoutSubviews();
}

void DiscoverVC::tabBarButtonTapped(kit::Button& sender) {
  // The follower gets the tapped tab's tag and the current index, and per connectSearchAndTabs it
  // scrolls to that page.
  tabFollower_.tabTapped(sender.tag(), tabBarIndex_);
}

void DiscoverVC::scrollViewDidScroll(kit::ScrollView& scrollView) {
  tabFollower_.scrolled(scrollView);
}

// --- Bar ---

void DiscoverVC::searchButtonTapped(kit::Button&) {
  const auto& make = Screens::shared().makeGlobalSearchVC;
  UIUtil::presentSearch(*this, [&make]() -> std::shared_ptr<kit::ViewController> {
    // The search screen is built only when Screens holds a factory; otherwise the builder gives
    // null.
    return make ? make(false) : nullptr;
  });
}

void DiscoverVC::menuButtonTapped(kit::Button&) {
  // Editing ends before leaving so the keyboard does not stay on screen.
  view()->endEditing(true);
  goBack(*this, true);
}

// --- Tables ---

int DiscoverVC::numberOfRowsInSection(kit::TableView& tableView, int) {
  // Tables are told apart by address; a table that is not one of the four has no rows.
  if (&tableView == designersTableView_.get())
    return static_cast<int>(shownDesigners().size());
  if (&tableView == usersTableView_.get())
    return static_cast<int>(users_.size());
  if (&tableView == womenTableView_.get())
    return womenCategory_ ? static_cast<int>(womenCategory_->subcategoies.size()) : 0;
  if (&tableView == menTableView_.get())
    return menCategory_ ? static_cast<int>(menCategory_->subcategoies.size()) : 0;
  return 0;
}

std::shared_ptr<kit::TableViewCell> DiscoverVC::cellForRowAt(kit::TableView& tableView,
                                                             const kit::IndexPath& path) {
  // A negative row is clamped to 0 before it is compared with list sizes.
  const auto row = static_cast<std::size_t>(std::max(0, path.row));
  if (&tableView == designersTableView_.get()) {
    auto cell = std::dynamic_pointer_cast<DesignerTableCell>(
        tableView.dequeueReusableCell(DesignerTableCell::kReuseIdentifier));
    const auto& list = shownDesigners();
    // A cell of the wrong type or a row past the list yields a blank cell instead of indexing out
    // of range.
    if (!cell || row >= list.size())
      return std::make_shared<kit::TableViewCell>();
    // The delegate is set on every dequeue because cells are reused across rows.
    cell->delegate = std::static_pointer_cast<DesignerTableCellDelegate>(sharedAs<DiscoverVC>());
    cell->config(list[row]);
    return cell;
  }
  if (&tableView == usersTableView_.get()) {
    auto cell = std::dynamic_pointer_cast<UserTableCell>(
        tableView.dequeueReusableCell(UserTableCell::kReuseIdentifier));
    if (!cell || row >= users_.size())
      return std::make_shared<kit::TableViewCell>();
    cell->delegate = std::static_pointer_cast<UserTableCellDelegate>(sharedAs<DiscoverVC>());
    cell->config(users_[row], false);
    return cell;
  }
  // Any table other than designers or users is treated as a gender table: not women means men.
  const auto& tree = &tableView == womenTableView_.get() ? womenCategory_ : menCategory_;
  auto cell = std::dynamic_pointer_cast<GenderCategoryCell>(
      tableView.dequeueReusableCell(GenderCategoryCell::kReuseIdentifier, path));
  if (!cell)
    return std::make_shared<kit::TableViewCell>();
  if (tree && row < tree->subcategoies.size())
    cell->nameLabel()->setText(tree->subcategoies[row]->name);
  return cell;
}

std::optional<double> DiscoverVC::heightForRowAt(kit::TableView& tableView, const kit::IndexPath&) {
  // A person's row is as tall as the row itself is laid out.
  if (&tableView == usersTableView_.get())
    return UserTableCell::kRowHeight;
  // Designers and both category pages use rows 60 points tall.
  return kRowHeight;
}

void DiscoverVC::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  // The highlight is cleared and the keyboard dismissed before anything opens.
  tableView.deselectRow(path, true);
  view()->endEditing(true);
  const auto row = static_cast<std::size_t>(std::max(0, path.row));
  auto self = sharedAs<DiscoverVC>();
  if (&tableView == designersTableView_.get()) {
    const auto& list = shownDesigners();
    // Bounds are checked against the shown list, so a filtered row opens the filtered designer.
    if (row < list.size())
      UIUtil::showDesigner(list[row], self);
  } else if (&tableView == usersTableView_.get()) {
    if (row < users_.size())
      UIUtil::showUser(users_[row], self);
  } else if (&tableView == womenTableView_.get()) {
    // The raw row is passed on; openGenderCategory does the range check.
    openGenderCategory(womenCategory_, path.row);
  } else if (&tableView == menTableView_.get()) {
    openGenderCategory(menCategory_, path.row);
  }
}

void DiscoverVC::openGenderCategory(const std::shared_ptr<GenderItemCategory>& tree, int row) {
  // A missing tree or an out-of-range row does nothing.
  if (!tree || row < 0 || static_cast<std::size_t>(row) >= tree->subcategoies.size())
    return;
  const auto sub = tree->subcategoies[static_cast<std::size_t>(row)];
  auto tabs = tabBarController();
  // The progress view covers the tab bar controller's view when there is one, so the tabs are
  // covered too.
  UIUtil::showProgress(tabs ? tabs->view() : view());
  FeaturedService::getItemsByCategoryID(
      sub->id, 0, FeaturedService::ItemListEndpoint::itemsByMenWomenCategory,
      replies_.wrap([this, id = sub->id, name = sub->name](auto result) {
        ShopLinks::openGenderCategoryItems(*this, id, name, std::move(result.items));
      }));
}

void DiscoverVC::userTableCellDidTapExtraInfoLabel(UserTableCell& cell,
                                                   kit::TapGestureRecognizer&) {
  // A signed-out user gets an alert, and nothing is followed.
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(std::string(kSignedOutTitle),
                                            std::string(kSignedOutMessage), this);
    return;
  }
  // A cell without a user ignores the tap.
  if (cell.user)
    UIUtil::toggleFollow(cell.user, cell.extraInfoLabel(), sharedAs<DiscoverVC>());
}

}  // namespace tavlin
