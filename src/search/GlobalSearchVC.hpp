#pragma once
// The tabbed search: one keyword field over three paged tabs, designers, items (a two-column grid)
// and users. A search asks the service for the current tab only; each tab keeps the text the
// field held when it was left. The items tab offers the stored item-search history in a panel
// under the field. Opened by the favourites, brand discovery, a designer's page and the lookbook
// editor's add-items screen.
//
// Only the reply to a tab's latest search (or, for items, to the opening request until a search
// is made) reaches its page: an older reply that comes late never replaces newer results. A page
// with nothing to show says so in one grey line, or that its items could not be had.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/accounts/UserTableCell.hpp"
#include "src/discovery/DazzoableView.hpp"
#include "src/discovery/DazzoableViewDelegate.hpp"
#include "src/search/SearchBar.hpp"
#include "src/search/SearchTabs.hpp"
#include "src/shop/DesignerTableCell.hpp"
#include "src/ui/EmptyStateLine.hpp"
#include "src/ui/PagedTabBarView.hpp"

namespace tavlin {

class ClothItem;
class Designer;
class User;

class GlobalSearchVC : public kit::ViewController,
                       public kit::TableViewDataSource,
                       public kit::TableViewDelegate,
                       public kit::TextFieldDelegate,
                       public UserTableCellDelegate,
                       public DesignerTableCellDelegate,
                       public DazzoableViewDelegate,
                       private kelbrin::DisposeLog<GlobalSearchVC> {
 public:
  static constexpr char kTabPrefix[] = "GlobalSearchVC";
  static constexpr char kSearchFieldIdentifier[] = "GlobalSearchVC.searchTextfield";
  static constexpr char kSearchButtonIdentifier[] = "GlobalSearchVC.searchButton";
  static constexpr char kCloseButtonIdentifier[] = "GlobalSearchVC.closeButton";
  static constexpr char kPagesIdentifier[] = "GlobalSearchVC.pageScrollView";
  static constexpr char kDesignersTableIdentifier[] = "GlobalSearchVC.designersTableView";
  static constexpr char kUsersTableIdentifier[] = "GlobalSearchVC.usersTableView";
  static constexpr char kItemContainerIdentifier[] = "GlobalSearchVC.itemContainer";
  static constexpr char kHistoryContainerIdentifier[] = "GlobalSearchVC.searchHistoryContainer";
  static constexpr char kHistoryTableIdentifier[] = "GlobalSearchVC.searchHistoryTableView";
  static constexpr char kHistoryCellIdentifier[] = "UITableViewCell";
  static constexpr char kSignedOutTitle[] = "You are not signed in";
  static constexpr char kSignedOutMessage[] = "Please sign into your account to do more.";

  // The pages' lines, by page, and what they say when the page is empty.
  static constexpr const char* kEmptyIdentifiers[] = {
      "GlobalSearchVC.designers.empty", "GlobalSearchVC.items.empty", "GlobalSearchVC.users.empty"};
  static constexpr const char* kEmptyTexts[] = {"No designers found", "No items found",
                                                "No people found"};
  static constexpr char kSearchFailedText[] =
      "Unable to search at the moment, please make sure you have internet connection and try "
      "later";
  static constexpr int designersPage = 0;
  static constexpr int itemsPage = 1;
  static constexpr int usersPage = 2;
  // From this many characters on, every change of the text searches.
  static constexpr std::size_t kSearchTriggerLength = 4;
  static constexpr double kTabBarHeight = 35;
  static constexpr double kDesignerRowHeight = 60;
  static constexpr double kHistoryRowHeight = 40;
  static constexpr int kHistoryVisibleRows = 3;
  // Above and below a history term that needs more than one line.
  static constexpr double kHistoryRowPadding = 12;
  // How far in from the row's margin a history term's lines start, every line alike.
  static constexpr double kHistoryTermIndent = 26;
  // The last terms offered while nothing is typed.
  static constexpr std::size_t kRecentTermCount = 3;

  GlobalSearchVC();
  ~GlobalSearchVC() override;

  // Set before the view loads: hides the tab strip (the screen stays on the designers page).
  bool hideTabbarView = false;

  // The panel's terms for the stored history (oldest first) and the field's trimmed text: the
  // terms containing it (case-sensitive), or the last three when it is empty; newest first.
  static std::vector<std::string> historyTerms(const std::vector<std::string>& stored,
                                               const std::string& typed);
  // The cache's designers or users whose user name and full name both contain `keyword`, in any
  // case (the answer when the service fails).
  template <class Person>
  static std::vector<std::shared_ptr<Person>> filterLocally(
      const std::vector<std::shared_ptr<Person>>& people,
      const std::string& keyword);

  int tabBarIndex() const { return tabBarIndex_; }
  void setTabBarIndex(int index);
  std::shared_ptr<kit::Button> selectedTabBarButton() const;
  const std::vector<std::shared_ptr<Designer>>& designers() const { return designers_; }
  const std::vector<std::shared_ptr<User>>& users() const { return users_; }
  const std::vector<std::shared_ptr<ClothItem>>& clothItems() const { return clothItems_; }
  const std::vector<std::string>& itemSearchHistory() const { return itemSearchHistory_; }
  const std::string& designersSearchText() const { return designersSearchText_; }
  const std::string& itemsSearchText() const { return itemsSearchText_; }
  const std::string& usersSearchText() const { return usersSearchText_; }
  double tabbarViewHeight() const { return tabbarViewHeight_; }
  double searchHistoryContainerHeight() const { return searchHistoryContainerHeight_; }
  double tabBarIndicatorCenter() const;

  const std::shared_ptr<kit::TextField>& searchTextfield() const { return searchTextfield_; }
  const std::shared_ptr<kit::ScrollView>& pageScrollView() const { return pageScrollView_; }
  const std::shared_ptr<kit::TableView>& designersTableView() const { return designersTableView_; }
  const std::shared_ptr<kit::TableView>& usersTableView() const { return usersTableView_; }
  const std::shared_ptr<kit::TableView>& searchHistoryTableView() const {
    return searchHistoryTableView_;
  }
  const std::shared_ptr<kit::View>& searchHistoryContainer() const {
    return searchHistoryContainer_;
  }
  const std::shared_ptr<kit::View>& itemContainer() const { return itemContainer_; }
  const std::shared_ptr<DazzoableView>& itemDazzoableView() const { return itemDazzoableView_; }
  const std::vector<std::shared_ptr<kit::Button>>& tabBarButtons() const;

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
  void updateSearchHistory();
  void setupItemView();

  // Replies, also used by the snapshot samples.
  void designersDidLoad(const std::string& keyword,
                        bool success,
                        std::vector<std::shared_ptr<Designer>> designers);
  // `success` false: the items could not be had; an empty page then says so.
  void itemsDidLoad(std::vector<std::shared_ptr<ClothItem>> items, bool success = true);
  void usersDidLoad(const std::string& keyword,
                    bool success,
                    std::vector<std::shared_ptr<User>> users);

  // Actions.
  void closeButtonTapped(kit::Button& sender);
  void searchButtonTapped(kit::Button& sender);
  void tabBarButtonTapped(kit::Button& sender);
  void searchTextFieldDidChangeEditing(kit::Control& sender);

  // kit::TextFieldDelegate
  void textFieldDidBeginEditing(kit::TextField& field) override;
  void textFieldDidEndEditing(kit::TextField& field) override;
  bool textFieldShouldReturn(kit::TextField& field) override;
  // kit::TableViewDataSource / kit::TableViewDelegate
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;
  void scrollViewDidScroll(kit::ScrollView& scrollView) override;
  // UserTableCellDelegate
  void userTableCellDidTapProfileImage(UserTableCell&, kit::Button&) override {}
  void userTableCellDidTapUsernameLabel(UserTableCell&, kit::TapGestureRecognizer&) override {}
  void userTableCellDidTapExtraInfoLabel(UserTableCell& cell,
                                         kit::TapGestureRecognizer& recognizer) override;
  // NoMoreItemViewDelegate (the item grid never pages: the other deck requirements stay empty)
  void noMoreItemViewDidTapExploreNow(NoMoreItemView& view) override;

 private:
  // The set-up of the view, by part of the screen.
  void buildViews();
  void styleTabBarAndHistoryPanel();
  void setupDesignersPage();
  void setupUsersPage();
  void setupSearchHistory();
  static void styleHistoryRow(kit::TableViewCell& cell);
  double historyRowHeight(int row) const;
  void showCachedPeople();
  void requestOpeningItems();

  std::string trimmedText() const;
  std::string& searchTextOfTab(int index);
  void applyShadow(kit::View& view);

  std::vector<std::string> itemSearchHistory_;
  std::string designersSearchText_;
  std::string itemsSearchText_;
  std::string usersSearchText_;
  std::vector<std::shared_ptr<ClothItem>> clothItems_;
  int tabBarIndex_ = designersPage;
  std::vector<std::shared_ptr<Designer>> designers_;
  std::vector<std::shared_ptr<User>> users_;
  double tabbarViewHeight_ = kTabBarHeight;
  double searchHistoryContainerHeight_ = 0;

  std::unique_ptr<SearchBar> searchBar_;
  std::unique_ptr<SearchTabs> searchTabs_;
  std::shared_ptr<kit::Button> closeButton_;
  std::shared_ptr<kit::Button> searchButton_;
  std::shared_ptr<kit::TextField> searchTextfield_;
  std::shared_ptr<PagedTabBarView> tabBarView_;
  PagedTabs::Follower tabFollower_;
  std::shared_ptr<kit::ScrollView> pageScrollView_;
  std::shared_ptr<kit::TableView> designersTableView_;
  std::shared_ptr<kit::TableView> usersTableView_;
  std::shared_ptr<kit::View> itemContainer_;
  std::shared_ptr<DazzoableView> itemDazzoableView_;
  std::shared_ptr<kit::View> searchHistoryContainer_;
  std::shared_ptr<kit::TableView> searchHistoryTableView_;
  // By page: designers, items, users.
  std::array<EmptyStateLine, 3> resultLines_;

  // One scope per page: a new search of a page invalidates the replies still on their way to it.
  kit::CallbackScope designerSearches_;
  kit::CallbackScope itemSearches_;
  kit::CallbackScope userSearches_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
