#pragma once
// The lower levels of the shop's category tree: a top category's children, or a child's
// sub-categories. A child opens another list of its sub-categories; a sub-category loads its
// items and opens them in the item collection screen (an empty one when the load fails); other
// sub-categories wait until those items have come.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

class ClothItem;
class ShopChildCategory;
class ShopSubCategory;

class CategoryListVC : public kit::ViewController,
                       public kit::TableViewDataSource,
                       public kit::TableViewDelegate,
                       private kelbrin::DisposeLog<CategoryListVC> {
 public:
  static constexpr char kTitleLabelIdentifier[] = "CategoryListVC.titleLabel";
  static constexpr char kBackButtonIdentifier[] = "CategoryListVC.backButton";
  static constexpr char kTableIdentifier[] = "CategoryListVC.shopTabelView";
  static constexpr char kCellIdentifier[] = "ShopCategoryTableCell";
  static constexpr char kDefaultTitle[] = "Category";
  static constexpr double kRowHeight = 95;
  static constexpr double kNavBarHeight = 44;

  std::optional<std::string> titleText;
  std::vector<std::shared_ptr<ShopChildCategory>> childCategoryList;
  std::vector<std::shared_ptr<ShopSubCategory>> subCategoryList;

  ~CategoryListVC() override;

  const std::shared_ptr<kit::TableView>& tableView() const { return tableView_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }
  void btnBackClicked(kit::Button& sender);

  int numberOfRowsInSection(kit::TableView&, int) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView&, const kit::IndexPath&) override;
  std::optional<double> heightForRowAt(kit::TableView&, const kit::IndexPath&) override {
    return kRowHeight;
  }
  void didSelectRowAt(kit::TableView&, const kit::IndexPath& path) override;

 private:
  void itemsDidLoad(const std::shared_ptr<ShopSubCategory>& subCategory,
                    std::vector<std::shared_ptr<ClothItem>> items);
  void pushOrPresent(const std::shared_ptr<kit::ViewController>& screen);

  std::shared_ptr<kit::View> navBarView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> backButton_;
  std::shared_ptr<kit::TableView> tableView_;
  bool loadingItems_ = false;   // a sub-category's items are being loaded
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
