#pragma once
// The Shop tab: the shop's category tree as a table under the shop's own bar: the header banner,
// the "Shop by Brand" row and one row per top-level category, fetched page by page from the shop
// service at every appearance and by scrolling to the footer. While no category could be had the
// table says so in one line (empty, or could not load), and a failed first page is asked for again
// also when the app becomes active again. A brand category opens brand
// discovery, a category with children the category list, any other its items. A second copy,
// opened over the item collection screen, closes with its close button.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LoadMoreFooter.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/ui/EmptyStateLine.hpp"

namespace tavlin {

class ShopCategories;

class ShopTabVC : public kit::ViewController,
                  public kit::TableViewDataSource,
                  public kit::TableViewDelegate,
                  private kelbrin::DisposeLog<ShopTabVC> {
 public:
  static constexpr char kTableIdentifier[] = "ShopTabVC.shopTabelView";
  static constexpr char kMenuIdentifier[] = "ShopTabVC.btnMenu";
  static constexpr char kSearchIdentifier[] = "ShopTabVC.btnSearch";
  static constexpr char kCloseIdentifier[] = "ShopTabVC.btnClose";
  static constexpr char kTitleIdentifier[] = "ShopTabVC.titleLabel";
  static constexpr char kTitle[] = "Shop";
  static constexpr char kBrandRowTitle[] = "Shop by Brand";
  static constexpr char kBrandRowImageName[] = "AZShop";
  static constexpr char kListLineIdentifier[] = "ShopTabVC.listLine";
  static constexpr char kNoCategoriesText[] = "No categories yet";
  static constexpr char kFailureText[] =
      "Unable to get shop categories at the moment, please make sure you have internet "
      "connection and try later";
  static constexpr double kNavBarHeight = 44;
  static constexpr double kRowHeight = 95;
  static constexpr double kEstimatedRowHeight = 85;
  // The header row is the screen's shorter side divided by this.
  static constexpr double kHeaderRatio = 2.25;
  enum Section : int { headerSection = 0, brandSection = 1, categorySection = 2 };

  ShopTabVC();
  ~ShopTabVC() override;

  const std::vector<std::shared_ptr<ShopCategories>>& shopList() const { return shopList_; }
  const std::optional<std::string>& headerImageUrl() const { return headerImageUrl_; }
  const std::shared_ptr<kit::TableView>& shopTabelView() const { return shopTabelView_; }
  const std::shared_ptr<kit::ActivityIndicatorView>& loadIndicator() const {
    return loadIndicator_;
  }
  // The infinite-scrolling footer while more pages may follow; none otherwise.
  std::shared_ptr<kit::LoadMoreFooter> footer() const { return footer_.lock(); }
  // Whether a page request is out: a further appearance or scroll then asks for nothing.
  bool isLoadingPage() const { return loadingPage_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

  // One page of categories as the shop service hands it over: the header picture's address, the
  // categories and the offset of the next page.
  void pageDidLoad(std::optional<std::string> imageURL,
                   std::vector<std::shared_ptr<ShopCategories>> categories,
                   std::int64_t nextOffset);

  void menuButtonTapped(kit::Button& sender);
  void searchButtonTapped(kit::Button& sender);
  void btnCloseClicked(kit::Button& sender);

  // kit::TableViewDataSource
  int numberOfSections(kit::TableView& tableView) override;
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  // kit::TableViewDelegate
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;

 private:
  void loadPage(const std::string& offset);
  void openBrandDiscovery(const std::string& categoryId, std::optional<std::string> title);
  void openCategory(const std::shared_ptr<ShopCategories>& category);

  std::vector<std::shared_ptr<ShopCategories>> shopList_;
  std::optional<std::string> headerImageUrl_;
  bool loadingPage_ = false;
  std::shared_ptr<kit::View> navBarView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> btnMenu_;
  std::shared_ptr<kit::Button> btnSearch_;
  std::shared_ptr<kit::Button> btnClose_;
  std::shared_ptr<kit::TableView> shopTabelView_;
  std::shared_ptr<kit::ActivityIndicatorView> loadIndicator_;
  std::weak_ptr<kit::LoadMoreFooter> footer_;
  EmptyStateLine listLine_;
  kit::ObserverToken becameActive_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
