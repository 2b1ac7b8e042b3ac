/*
 * Runs a table screen of categories with its own bar holding a back button and a centred title.
 * The table shows childCategoryList when it has any entries, and subCategoryList otherwise.
 * Picking a child pushes a new CategoryListVC holding that child's sub-categories. Picking a
 * sub-category asks FeaturedService for its items and hands them to ShopLinks when they arrive.
 * loadingItems_ stays set between that request and its reply, and the reply runs through replies_.
 */
#include "src/shop/CategoryListVC.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "kelbrin/UIUtil.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/ShopChildCategory.hpp"
#include "src/model/ShopSubCategory.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/shop/ShopCategoryTableCell.hpp"
#include "src/shop/ShopLinks.hpp"
#include "src/ui/BarButtons.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

CategoryListVC::~CategoryListVC() = default;

void CategoryListVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  // The screen itself is the table's data source and delegate and the back button's target, so
  // each of these is given a shared pointer to it.
  const auto self = std::static_pointer_cast<CategoryListVC>(shared_from_this());
  view()->setBackgroundColor(kit::Color::white());
  tableView_ = std::make_shared<kit::TableView>();
  tableView_->accessibilityIdentifier = kTableIdentifier;
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  tableView_->registerCell<ShopCategoryTableCell>(kCellIdentifier);
  view()->addSubview(tableView_);
  tableView_->rowHeight = kit::TableView::automaticDimension;  // the fixed row height wins
  tableView_->estimatedRowHeight = 85;
  navBarView_ = std::make_shared<kit::View>();
  navBarView_->setBackgroundColor(kit::Color::white());
  view()->addSubview(navBarView_);
  kelbrin::UIUtil::addShadowTo(*navBarView_, std::nullopt, kelbrin::ShadowPosition::bottom,
                               UIUtil::screenSide(), 4, kit::Color::black());
  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->accessibilityIdentifier = kTitleLabelIdentifier;
  titleLabel_->setText(titleText.value_or(kDefaultTitle));
  ScreenTitleBar::styleTitle(*titleLabel_);
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  navBarView_->addSubview(titleLabel_);
  backButton_ = BarButtons::back(kBackButtonIdentifier);
  backButton_->addTarget(self, &CategoryListVC::btnBackClicked, kit::ControlEvent::touchUpInside);
  navBarView_->addSubview(backButton_);
  // Called directly so the views have frames before the first layout pass.
  viewDidLayoutSubviews();
}

void CategoryListVC::viewDidLayoutSubviews() {
  const kit::Rect b = view()->bounds();
  navBarView_->setFrame(kit::Rect(0, statusBarHeight, b.width(), kNavBarHeight));
  backButton_->setFrame(kit::Rect(4, 0, 44, kNavBarHeight));
  // The title keeps 56 points clear on both sides, matching the back button's room on the left, so
  // its text stays centred on the screen. On a 375-wide view the label spans 56 to 319, 263 wide.
  titleLabel_->setFrame(kit::Rect(56, 0, std::max(0.0, b.width() - 112), kNavBarHeight));
  const double top = statusBarHeight + kNavBarHeight;
  // std::max keeps the widths and heights from going negative on a view narrower or shorter than
  // the bar needs.
  tableView_->setFrame(kit::Rect(0, top, b.width(), std::max(0.0, b.height() - top)));
}

void CategoryListVC::viewWillAppear(bool) {
  // Reloads on every appearance, so a list changed while another screen covered this one shows its
  // new contents.
  tableView_->reloadData();
}

void CategoryListVC::btnBackClicked(kit::Button&) {
  goBack(*this, true);
}

int CategoryListVC::numberOfRowsInSection(kit::TableView&, int) {
  // Children take precedence: with 3 children and 5 sub-categories, the table has 3 rows.
  return static_cast<int>(!childCategoryList.empty() ? childCategoryList.size()
                                                     : subCategoryList.size());
}

std::shared_ptr<kit::TableViewCell> CategoryListVC::cellForRowAt(kit::TableView& table,
                                                                 const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ShopCategoryTableCell>(
      table.dequeueReusableCell(kCellIdentifier, path));
  // A dequeued cell of any other type yields a plain, empty cell.
  if (!cell)
    return std::make_shared<kit::TableViewCell>();
  const auto row = static_cast<std::size_t>(path.row);
  if (!childCategoryList.empty()) {
    if (row < childCategoryList.size() && childCategoryList[row])
      cell->configure(*childCategoryList[row]);
  } else if (row < subCategoryList.size() && subCategoryList[row]) {
    cell->configure(*subCategoryList[row]);
  }
  return cell;
}

void CategoryListVC::didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) {
  table.deselectRow(path, true);
  const auto row = static_cast<std::size_t>(path.row);
  if (!childCategoryList.empty()) {
    if (row >= childCategoryList.size())
      return;
    const auto& child = childCategoryList[row];
    // The new screen shows the child's sub-categories. Its childCategoryList stays empty, so its
    // rows take the sub-category path.
    auto next = std::make_shared<CategoryListVC>();
    next->subCategoryList = child->subcategoies;
    next->titleText = child->name;
    pushOrPresent(next);
    return;
  }
  // A second tap while the items load would open a second collection over the first.
  if (row >= subCategoryList.size() || loadingItems_)
    return;
  // Cleared only in itemsDidLoad, so until a reply comes, every sub-category tap is ignored.
  loadingItems_ = true;
  const auto subCategory = subCategoryList[row];
  // The sub-category's shared pointer is captured, so the reply can still name and identify it
  // even if subCategoryList changes meanwhile.
  FeaturedService::getItemsByCategoryID(subCategory->id, 0,
                                        FeaturedService::ItemListEndpoint::itemsByMenWomenCategory,
                                        replies_.wrap([this, subCategory](auto result) {
                                          itemsDidLoad(subCategory, std::move(result.items));
                                        }));
}

void CategoryListVC::itemsDidLoad(const std::shared_ptr<ShopSubCategory>& subCategory,
                                  std::vector<std::shared_ptr<ClothItem>> items) {
  loadingItems_ = false;
  ShopLinks::openGenderCategoryItems(*this, subCategory->id, subCategory->name, std::move(items));
}

// Pushes onto this screen's navigation stack when it has one, and otherwise presents full screen,
// always animated.
void CategoryListVC::pushOrPresent(const std::shared_ptr<kit::ViewController>& screen) {
  tavlin::pushOrPresent(*this, screen, true);
}

}  // namespace tavlin
