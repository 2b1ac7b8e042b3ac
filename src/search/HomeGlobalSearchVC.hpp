#pragma once
// The home search: one keyword field over four paged tabs, items (the item grid), designers,
// categories and tags, all filled by one home-search request. Designers, items and categories
// also answer locally: the empty keyword brings back every cached designer, the items preloaded
// when the screen opened and every known category, and each keyword first narrows the categories
// by prefix. A designer opens the designer's page; a category or a tag opens its items.
//
// Only the reply to the latest search is shown: an older one that comes late is dropped. Each tab
// with nothing to show after a reply says so in one grey line; a search that could not be made
// says that instead on the tabs it leaves empty.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/api/SearchService.hpp"
#include "src/discovery/DazzoableView.hpp"
#include "src/discovery/DazzoableViewDelegate.hpp"
#include "src/search/SearchBar.hpp"
#include "src/search/SearchTabs.hpp"
#include "src/shop/CachedCategories.hpp"
#include "src/ui/EmptyStateLine.hpp"
#include "src/ui/PagedTabBarView.hpp"

namespace tavlin {

class ClothItem;
class ClothItemTag;
class Designer;
class GenderItemSubCategory;

class HomeGlobalSearchVC : public kit::ViewController,
                           public kit::TableViewDataSource,
                           public kit::TableViewDelegate,
                           public kit::TextFieldDelegate,
                           public DazzoableViewDelegate,
                           private kelbrin::DisposeLog<HomeGlobalSearchVC> {
 public:
  static constexpr char kPrefix[] = "HomeGlobalSearchVC";
  static constexpr char kSearchFieldIdentifier[] = "HomeGlobalSearchVC.searchTextfield";
  static constexpr char kPagesIdentifier[] = "HomeGlobalSearchVC.pageScrollView";
  static constexpr char kCloseButtonIdentifier[] = "HomeGlobalSearchVC.closeButton";
  static constexpr int itemsPage = 0;
  static constexpr int designersPage = 1;
  static constexpr int categoriesPage = 2;
  static constexpr int tagsPage = 3;
  static constexpr double kTabBarHeight = 35;
  static constexpr double kRowHeight = 60;
  static constexpr char kPlaceholder[] = "Items, designers, categories";
  // The tabs' lines, by page, and what they say when the page is empty after a reply.
  static constexpr const char* kEmptyIdentifiers[] = {
      "HomeGlobalSearchVC.items.empty", "HomeGlobalSearchVC.designers.empty",
      "HomeGlobalSearchVC.categories.empty", "HomeGlobalSearchVC.tags.empty"};
  static constexpr const char* kEmptyTexts[] = {"No items found", "No designers found",
                                                "No categories found", "No tags found"};
  static constexpr char kSearchFailedText[] =
      "Unable to search at the moment, please make sure you have internet connection and try "
      "later";

  HomeGlobalSearchVC();
  ~HomeGlobalSearchVC() override;

  int tabBarIndex() const { return tabBarIndex_; }
  void setTabBarIndex(int index);
  const std::vector<std::shared_ptr<Designer>>& designers() const { return designers_; }
  const std::vector<std::shared_ptr<ClothItem>>& clothItems() const { return clothItems_; }
  const std::vector<std::shared_ptr<ClothItem>>& preloadedClothItems() const {
    return preloadedClothItems_;
  }
  const std::vector<std::shared_ptr<GenderItemSubCategory>>& categories() const {
    return categories_;
  }
  const std::vector<std::shared_ptr<GenderItemSubCategory>>& allCategories() const {
    return allCategories_;
  }
  const std::vector<std::shared_ptr<ClothItemTag>>& tags() const { return tags_; }
  const std::vector<std::shared_ptr<kit::Button>>& tabBarButtons() const;
  const std::shared_ptr<kit::TextField>& searchTextfield() const { return searchTextfield_; }
  const std::shared_ptr<kit::ScrollView>& pageScrollView() const { return pageScrollView_; }
  const std::shared_ptr<kit::TableView>& designersTableView() const { return designersTableView_; }
  const std::shared_ptr<kit::TableView>& categoryTableView() const { return categoryTableView_; }
  const std::shared_ptr<kit::TableView>& tagTableView() const { return tagTableView_; }
  const std::shared_ptr<DazzoableView>& itemDazzoableView() const { return itemDazzoableView_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }
  void viewDidLayoutSubviews() override;

  void search();
  void setupItemView();
  // The reply to a home search; also used by the snapshot samples.
  void searchDidFinish(SearchService::GlobalSearchResult result);

  // Actions.
  void closeButtonTapped(kit::Button& sender);
  void searchButtonTapped(kit::Button& sender);
  void tabBarButtonTapped(kit::Button& sender);
  void searchTextFieldDidChangeEditing(kit::Control&) {}

  // kit::TextFieldDelegate
  bool textFieldShouldReturn(kit::TextField& field) override;
  // kit::TableViewDataSource / kit::TableViewDelegate
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;
  void scrollViewDidScroll(kit::ScrollView& scrollView) override;
  // NoMoreItemViewDelegate
  void noMoreItemViewDidTapExploreNow(NoMoreItemView& view) override;

 private:
  void rebuildItemView();
  // Each tab's line after a reply: empty tabs say so, or, when the search could not be made,
  // that it could not.
  void showResultLines(bool answered);
  void openCategory(std::size_t row);
  void openTag(std::size_t row);

  std::vector<std::shared_ptr<ClothItem>> clothItems_;
  std::vector<std::shared_ptr<ClothItem>> preloadedClothItems_;
  int tabBarIndex_ = itemsPage;
  std::vector<std::shared_ptr<Designer>> designers_;
  std::vector<std::shared_ptr<GenderItemSubCategory>> categories_;
  std::vector<std::shared_ptr<GenderItemSubCategory>> allCategories_;
  std::vector<std::shared_ptr<ClothItemTag>> tags_;
  // Whose tree every cached category comes from.
  CachedCategories cachedCategories_;
  // The keyword of the latest search: the preloaded items show only while it is empty.
  std::string keyword_;

  std::unique_ptr<SearchBar> searchBar_;
  std::unique_ptr<SearchTabs> searchTabs_;
  std::shared_ptr<kit::TextField> searchTextfield_;
  std::shared_ptr<PagedTabBarView> tabBarView_;
  PagedTabs::Follower tabFollower_;
  std::shared_ptr<kit::ScrollView> pageScrollView_;
  std::shared_ptr<kit::View> itemContainer_;
  std::shared_ptr<kit::TableView> designersTableView_;
  std::shared_ptr<kit::TableView> categoryTableView_;
  std::shared_ptr<kit::TableView> tagTableView_;
  std::shared_ptr<DazzoableView> itemDazzoableView_;
  // By page: items, designers, categories, tags.
  std::array<EmptyStateLine, 4> resultLines_;

  kit::CallbackScope searches_;  // a new search drops the replies still on their way
  kit::CallbackScope replies_;   // last: replies stop before the members above go
};

}  // namespace tavlin
