#pragma once
// Brand discovery ("Shop by Brand"): the women's and men's item categories, the brands and the
// people of the community on side-by-side pages under a tab bar. It starts from the shared cache
// (all designers, a page of people, the two category trees), asks the services only for what is
// missing and for further pages (sixteen to a full page), and writes what it loads back into the
// cache. The Shop tab opens it for every designer, or for the designers of one category (one page
// of them, under the category's name). The designers page has a prefix filter.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/Notification.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LoadMoreFooter.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/accounts/UserTableCell.hpp"
#include "src/shop/DesignerTableCell.hpp"
#include "src/ui/PagedTabBarView.hpp"
#include "src/ui/PagedTabs.hpp"

namespace tavlin {

class Designer;
class GenderItemCategory;
class User;

class DiscoverVC : public kit::ViewController,
                   public kit::TableViewDataSource,
                   public kit::TableViewDelegate,
                   public kit::TextFieldDelegate,
                   public DesignerTableCellDelegate,
                   public UserTableCellDelegate,
                   private kelbrin::DisposeLog<DiscoverVC> {
 public:
  static constexpr char kTitle[] = "Shop by Brand";
  static constexpr char kTitleIdentifier[] = "DiscoverVC.titleLabel";
  static constexpr char kSearchIdentifier[] = "DiscoverVC.btnSearch";
  static constexpr char kMenuIdentifier[] = "DiscoverVC.menuButton";
  static constexpr char kSearchFieldIdentifier[] = "DiscoverVC.designerSearchTextField";
  static constexpr char kPagesIdentifier[] = "DiscoverVC.pageScrollView";
  static constexpr char kSignedOutTitle[] = "You are not signed in";
  static constexpr char kSignedOutMessage[] = "Please sign into your account to do more.";
  // A page this long is full: another may follow.
  static constexpr int kPageSize = 16;
  // A cached list longer than this gets a footer that loads further pages.
  static constexpr std::size_t kFooterThreshold = 5;
  static constexpr double kRowHeight = 60;
  static constexpr double kTabBarHeight = 40;
  // The pages, by tab: the tab marked at the start is the brands'.
  static constexpr int womenPage = 0;
  static constexpr int menPage = 1;
  static constexpr int designersPage = 2;
  static constexpr int usersPage = 3;

  DiscoverVC();
  ~DiscoverVC() override;

  // Set by the opener before the view loads: empty for every designer.
  std::string categoryId;
  std::optional<std::string> titleHeaderText;

  // The field's text without its leading white space.
  std::string searchKeyword() const;
  static std::vector<std::shared_ptr<Designer>> filterDesigners(
      const std::vector<std::shared_ptr<Designer>>& designers, const std::string& keyword);

  const std::vector<std::shared_ptr<Designer>>& designers() const { return designers_; }
  const std::vector<std::shared_ptr<User>>& users() const { return users_; }
  const std::vector<std::shared_ptr<Designer>>& searchingDesigners() const {
    return searchingDesigners_;
  }
  bool isSearchingDesigner() const { return isSearchingDesigner_; }
  bool loadMoreDesignersLocked() const { return loadMoreDesignersLocked_; }
  bool loadMoreUsersLocked() const { return loadMoreUsersLocked_; }
  int tabBarIndex() const { return tabBarIndex_; }
  void setTabBarIndex(int index);
  std::shared_ptr<kit::Button> selectedTabBarButton() const;
  // The tab buttons (none before the view loads).
  const std::vector<std::shared_ptr<kit::Button>>& tabBarButtons() const;
  const std::shared_ptr<GenderItemCategory>& womenCategory() const { return womenCategory_; }
  const std::shared_ptr<GenderItemCategory>& menCategory() const { return menCategory_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::Button>& btnSearch() const { return btnSearch_; }
  const std::shared_ptr<kit::TextField>& designerSearchTextField() const {
    return designerSearchTextField_;
  }
  const std::shared_ptr<kit::ScrollView>& pageScrollView() const { return pageScrollView_; }
  const std::shared_ptr<kit::TableView>& designersTableView() const { return designersTableView_; }
  const std::shared_ptr<kit::TableView>& usersTableView() const { return usersTableView_; }
  const std::shared_ptr<kit::TableView>& womenTableView() const { return womenTableView_; }
  const std::shared_ptr<kit::TableView>& menTableView() const { return menTableView_; }
  std::shared_ptr<kit::LoadMoreFooter> designersFooter() const { return designersFooter_.lock(); }
  std::shared_ptr<kit::LoadMoreFooter> usersFooter() const { return usersFooter_.lock(); }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  void loadMoreDesigners();
  void loadMoreUsers();
  void addDesigner(const std::shared_ptr<Designer>& designer);
  void addUser(const std::shared_ptr<User>& user);
  void updateDesignerSearch(const std::string& keyword);

  void tabBarButtonTapped(kit::Button& sender);
  void searchButtonTapped(kit::Button& sender);
  void menuButtonTapped(kit::Button& sender);
  void searchTextDidChange(kit::Control& sender);
  void designerListDidFinishLoading(const kit::Notification& notification);

  // kit::TextFieldDelegate
  bool textFieldShouldReturn(kit::TextField& field) override;
  // UserTableCellDelegate: only the follow label acts here.
  void userTableCellDidTapProfileImage(UserTableCell&, kit::Button&) override {}
  void userTableCellDidTapUsernameLabel(UserTableCell&, kit::TapGestureRecognizer&) override {}
  void userTableCellDidTapExtraInfoLabel(UserTableCell& cell,
                                         kit::TapGestureRecognizer& recognizer) override;
  // kit::TableViewDataSource
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  // kit::TableViewDelegate
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;
  void scrollViewDidScroll(kit::ScrollView& scrollView) override;

 private:
  // The steps of viewDidLoad, in its order.
  double setUpTitleBar();
  void setUpTabBar(double top);
  void setUpPages();
  void connectSearchAndTabs();
  void fillLists();
  void observeDesignerList();
  // How a page reply of `count` records ends the footer's loading.
  static void settleFooter(const std::shared_ptr<kit::LoadMoreFooter>& footer, std::size_t count);
  void lock(kit::TableView& table, bool& flag);
  void unlock(kit::TableView& table, bool& flag);
  void loadGenderCategory(bool women);
  void openGenderCategory(const std::shared_ptr<GenderItemCategory>& tree, int row);
  const std::vector<std::shared_ptr<Designer>>& shownDesigners() const;
  std::shared_ptr<kit::TableView> makeTable(const char* identifier);

  std::vector<std::shared_ptr<Designer>> designers_;
  std::vector<std::shared_ptr<User>> users_;
  std::vector<std::shared_ptr<Designer>> searchingDesigners_;
  bool isSearchingDesigner_ = false;
  bool loadMoreDesignersLocked_ = false;
  bool loadMoreUsersLocked_ = false;
  int tabBarIndex_ = designersPage;
  std::shared_ptr<GenderItemCategory> womenCategory_;
  std::shared_ptr<GenderItemCategory> menCategory_;

  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> btnSearch_;
  std::shared_ptr<PagedTabBarView> tabBarView_;
  PagedTabs::Follower tabFollower_;
  std::shared_ptr<kit::ScrollView> pageScrollView_;
  std::shared_ptr<kit::View> designersPage_;
  std::shared_ptr<kit::TextField> designerSearchTextField_;
  std::shared_ptr<kit::TableView> designersTableView_;
  std::shared_ptr<kit::TableView> usersTableView_;
  std::shared_ptr<kit::TableView> womenTableView_;
  std::shared_ptr<kit::TableView> menTableView_;
  std::weak_ptr<kit::LoadMoreFooter> designersFooter_;
  std::weak_ptr<kit::LoadMoreFooter> usersFooter_;
  kit::ObserverToken designerListObserver_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
