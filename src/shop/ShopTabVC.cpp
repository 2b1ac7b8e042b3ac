/*
 * Shows the shop's categories as a three-section table (banner, brand row, categories) beneath a
 * bar the screen draws itself, and routes taps on its rows. viewDidLoad builds the bar, table,
 * spinner and status line. viewWillAppear sets the bar up for the tab root or a presented copy,
 * then asks for the page after the rows already held. loadPage and pageDidLoad share the
 * loadingPage_ flag so only one request is out at a time; each page is appended to shopList_ and
 * the load-more footer is replaced. Service replies and the became-active observer all run through
 * replies_.
 */
#include "src/shop/ShopTabVC.hpp"

#include <algorithm>

#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/api/ShopService.hpp"
#include "src/model/Globals.hpp"
#include "src/model/ShopCategories.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/shop/CategoryListVC.hpp"
#include "src/shop/DiscoverVC.hpp"
#include "src/shop/ShopLinks.hpp"
#include "src/shop/ShopTableCell.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// Builds one of the bar's right-hand text buttons with its test identifier, title and frame, so
// Search and Close share one look.
std::shared_ptr<kit::Button> shopBarButton(const char* identifier,
                                           const char* title,
                                           const kit::Rect& frame) {
  auto button = std::make_shared<kit::Button>(frame);
  button->accessibilityIdentifier = identifier;
  button->setTitle(title, kit::ControlState::normal);
  button->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
  button->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 15));
  return button;
}

}  // namespace

ShopTabVC::ShopTabVC() = default;
ShopTabVC::~ShopTabVC() = default;

void ShopTabVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void ShopTabVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  // The buttons' targets and the table's delegate and data source take the controller as a shared
  // pointer, so it is fetched once here.
  auto self = sharedAs<ShopTabVC>();
  kit::View& root = *view();
  const double width = root.bounds().size.width;

  // The bar: menu on the left, the title, search and close on the right.
  ScreenTitleBar bar(root, kTitle, "ShopTabVC");
  navBarView_ = bar.navBarView;
  titleLabel_ = bar.titleLabel;
  titleLabel_->accessibilityIdentifier = kTitleIdentifier;
  btnMenu_ = bar.backButton;
  btnMenu_->accessibilityIdentifier = kMenuIdentifier;
  BarControls::showMenu(*btnMenu_);
  btnMenu_->addTarget(self, &ShopTabVC::menuButtonTapped, kit::ControlEvent::touchUpInside);
  // Search starts 124 points in from the right edge, 64 wide, just left of Close at width - 60; a
  // width of 375 puts them at x 251 and x 315. viewWillAppear moves Search again.
  btnSearch_ = shopBarButton(kSearchIdentifier, "Search", {width - 124, 0, 64, kNavBarHeight});
  btnSearch_->addTarget(self, &ShopTabVC::searchButtonTapped, kit::ControlEvent::touchUpInside);
  btnClose_ = shopBarButton(kCloseIdentifier, "Close", {width - 60, 0, 56, kNavBarHeight});
  btnClose_->addTarget(self, &ShopTabVC::btnCloseClicked, kit::ControlEvent::touchUpInside);
  // Stays hidden until viewWillAppear knows whether this is the tab's own screen.
  btnClose_->setHidden(true);
  // A flexible left margin keeps both buttons at the bar's right edge when its width changes.
  for (const auto& button : {btnSearch_, btnClose_}) {
    button->setAutoresizingMask(kit::AutoresizingMask::flexibleLeftMargin);
    navBarView_->addSubview(button);
  }

  const double top = bar.bottom();
  // The table fills the root from the bar's bottom edge down to the root's bottom.
  shopTabelView_ =
      std::make_shared<kit::TableView>(kit::Rect{0, top, width, root.bounds().size.height - top});
  shopTabelView_->accessibilityIdentifier = kTableIdentifier;
  shopTabelView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                      kit::AutoresizingMask::flexibleHeight);
  shopTabelView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  shopTabelView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  shopTabelView_->setTableFooterView(std::make_shared<kit::View>());
  shopTabelView_->estimatedRowHeight = kEstimatedRowHeight;
  shopTabelView_->registerCell<ShopTableCell>(ShopTableCell::kReuseIdentifier);
  // Index 0 puts the table behind the root's other subviews, so the bar stays on top of it.
  root.insertSubview(shopTabelView_, 0);

  loadIndicator_ = std::make_shared<kit::ActivityIndicatorView>();
  // A 36-point spinner centred horizontally, 40 points below the bar; a width of 375 gives x
  // 169.5. It starts running here because the first page is asked for in viewWillAppear.
  loadIndicator_->setFrame({width / 2 - 18, top + 40, 36, 36});
  loadIndicator_->setAutoresizingMask(kit::AutoresizingMask::flexibleLeftMargin |
                                      kit::AutoresizingMask::flexibleRightMargin);
  root.addSubview(loadIndicator_);
  loadIndicator_->startAnimating();
  // The one-line status over the table: the empty text once a load ends with no rows, the failure
  // text after a failed first page.
  listLine_.attach(*shopTabelView_, kNoCategoriesText, kListLineIdentifier);
  // Back in the app, a list that could not be had asks again: the connection may be back.
  becameActive_ = kit::NotificationCenter::defaultCenter().addObserver(
      kit::Application::didBecomeActiveNotification, nullptr,
      replies_.wrap([this](const kit::Notification&) {
        // Only a failed list on a screen actually in a window asks again; the offset is the count
        // of rows held, which is 0 after a failed first page.
        if (listLine_.hasFailed() && view()->window())
          loadPage(std::to_string(shopList_.size()));
      }));
}

void ShopTabVC::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  // The copy opened over another screen closes itself; the tab's own screen has nothing to close
  // and opens the side menu.
  auto stack = navigationController();
  // Inside a stack, this is the tab root when it is the stack's first screen and the stack itself
  // is not presented; without a stack, when nothing presented it.
  const bool isTabRoot =
      stack ? stack->viewControllers().front().get() == this && !stack->presentingViewController()
            : !presentingViewController();
  btnClose_->setHidden(isTabRoot);
  // The copy has no side menu of its own to open: Close takes it back instead.
  btnMenu_->setHidden(!isTabRoot);
  // Search keeps to the bar's right edge, or to the left of Close when Close shows.
  kit::Rect search = btnSearch_->frame();
  // With a bar width of 375 and a search width of 64, the tab root puts Search at 375 - 4 - 64 =
  // 307; the copy puts it at Close's left edge, 315 - 64 = 251.
  search.origin.x =
      (isTabRoot ? navBarView_->bounds().maxX() - 4 : btnClose_->frame().minX()) - search.width();
  btnSearch_->setFrame(search);
  // Each appearance asks for the page after the rows held: "0" at first, "20" with 20 rows held.
  // If a request is still out, loadPage returns at once.
  loadPage(std::to_string(shopList_.size()));
}

void ShopTabVC::loadPage(const std::string& offset) {
  // One page at a time: an appearance or a scroll while a page is out would ask for the same
  // page again and show its rows twice.
  if (loadingPage_)
    return;
  // Cleared only in pageDidLoad, which the reply calls on success and on failure alike.
  loadingPage_ = true;
  // The spinner runs and the status line clears only while no rows exist; later pages load under
  // the footer's own indicator.
  if (shopList_.empty()) {
    listLine_.hide();
    loadIndicator_->startAnimating();
  }
  ShopService::ShopList(offset, replies_.wrap([this](auto result) {
    // pageDidLoad also runs for a failed reply and ends with listLine_.loaded, so the failure text
    // set after it is what stays on screen.
    pageDidLoad(std::move(result.headerImageURL), std::move(result.categories), result.nextOffset);
    // A later page that fails leaves the rows held; with none, the list says it could not load.
    if (!result.success && shopList_.empty())
      listLine_.failed(kFailureText);
  }));
}

void ShopTabVC::pageDidLoad(std::optional<std::string> imageURL,
                            std::vector<std::shared_ptr<ShopCategories>> categories,
                            std::int64_t nextOffset) {
  loadingPage_ = false;
  loadIndicator_->stopAnimating();
  headerImageUrl_ = std::move(imageURL);
  const bool pageHadRows = !categories.empty();
  if (pageHadRows) {
    // New categories are appended after those already held; an empty page leaves the table without
    // a reload.
    shopList_.insert(shopList_.end(), categories.begin(), categories.end());
    shopTabelView_->reloadData();
  }
  // Every reply removes the previous footer, so at most one exists and a reply with nothing more
  // to come leaves none.
  if (auto old = footer_.lock())
    old->removeFromSuperview();
  footer_.reset();
  // A footer is added only when the page brought rows and the next offset equals the rows now
  // held. With 20 held and nextOffset 20, it adds a footer asking for "20"; nextOffset 0 or 25, or
  // an empty page, ends the paging.
  if (pageHadRows && nextOffset == static_cast<std::int64_t>(shopList_.size())) {
    const std::string offset = std::to_string(nextOffset);
    auto footer = kit::LoadMoreFooter::add(*shopTabelView_, replies_.wrap([this, offset] {
      // If a page is already out, the footer's spinner stops and nothing is asked for, so a scroll
      // never doubles a request.
      if (loadingPage_) {
        if (auto current = footer_.lock())
          current->stopLoading();
        return;
      }
      loadPage(offset);
    }));
    footer->setNoMoreDataDescription("");
    footer_ = footer;
  }
  listLine_.loaded(shopList_.size());
}

int ShopTabVC::numberOfSections(kit::TableView&) {
  // Banner, brand row and categories, in the order of the Section enum.
  return 3;
}

int ShopTabVC::numberOfRowsInSection(kit::TableView&, int section) {
  if (section == categorySection)
    return static_cast<int>(shopList_.size());
  // The banner and brand rows appear only once some category is held, so an empty or failed list
  // shows no rows at all.
  return shopList_.empty() ? 0 : 1;
}

std::shared_ptr<kit::TableViewCell> ShopTabVC::cellForRowAt(kit::TableView& tableView,
                                                            const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ShopTableCell>(
      tableView.dequeueReusableCell(ShopTableCell::kReuseIdentifier));
  // A dequeued cell of another kind yields a blank plain cell.
  if (!cell)
    return std::make_shared<kit::TableViewCell>();
  // Each use hides the banner view and only configureHeader shows it again, so a reused cell never
  // shows a banner over a category row.
  cell->headerImageView()->setHidden(true);
  cell->disclosureImage()->setHidden(path.section == headerSection);
  switch (path.section) {
    case headerSection:
      cell->shopImgV()->setHidden(true);
      cell->shopTitleLabel()->setText("");
      cell->configureHeader(headerImageUrl_);
      break;
    case brandSection:
      cell->shopImgV()->setHidden(false);
      kit::ImageCache::shared().setImage(cell->shopImgV(), std::nullopt,
                                         kit::Image::named(kBrandRowImageName));
      cell->shopTitleLabel()->setText(kBrandRowTitle);
      break;
    default:
      // A row outside shopList_ is left as it was dequeued.
      if (path.row >= 0 && static_cast<std::size_t>(path.row) < shopList_.size())
        cell->configure(*shopList_[static_cast<std::size_t>(path.row)]);
      break;
  }
  return cell;
}

std::optional<double> ShopTabVC::heightForRowAt(kit::TableView&, const kit::IndexPath& path) {
  // The banner row is the screen side divided by 2.25, so a side of 360 gives 160; every other row
  // is 95.
  if (path.section == headerSection)
    return UIUtil::screenSide() / kHeaderRatio;
  return kRowHeight;
}

void ShopTabVC::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  tableView.deselectRow(path, true);
  // The brand row opens discovery with an empty category id and no title.
  if (path.section == brandSection) {
    openBrandDiscovery("", std::nullopt);
    return;
  }
  // The banner row, and any row beyond the list, does nothing.
  if (path.section != categorySection || path.row < 0 ||
      static_cast<std::size_t>(path.row) >= shopList_.size())
    return;
  openCategory(shopList_[static_cast<std::size_t>(path.row)]);
}

void ShopTabVC::openBrandDiscovery(const std::string& categoryId,
                                   std::optional<std::string> title) {
  auto stack = navigationController();
  // Discovery is pushed, so outside a navigation stack the tap does nothing.
  if (!stack)
    return;
  auto discover = std::make_shared<DiscoverVC>();
  discover->categoryId = categoryId;
  discover->titleHeaderText = std::move(title);
  stack->pushViewController(discover, true);
}

void ShopTabVC::openCategory(const std::shared_ptr<ShopCategories>& category) {
  // A brand category opens discovery for its own id and name. One with children opens a category
  // list, pushed or presented. Any other first fetches its items from offset 0 and opens them when
  // the reply arrives.
  if (category->designerCat) {
    openBrandDiscovery(category->id, category->name);
    return;
  }
  if (!category->childcategoies.empty()) {
    auto list = std::make_shared<CategoryListVC>();
    list->childCategoryList = category->childcategoies;
    list->titleText = category->name;
    pushOrPresent(*this, list, true);
    return;
  }
  // The id and name are copied into the callback, so the reply does not depend on the category
  // object.
  FeaturedService::getItemsByCategoryID(
      category->id, 0, FeaturedService::ItemListEndpoint::itemsByMenWomenCategory,
      replies_.wrap([this, id = category->id, name = category->name](auto result) {
        ShopLinks::openGenderCategoryItems(*this, id, name, std::move(result.items));
      }));
}

void ShopTabVC::menuButtonTapped(kit::Button&) {
  ShopLinks::openMenu(*this);
}

void ShopTabVC::searchButtonTapped(kit::Button&) {
  UIUtil::presentSearch(*this, Screens::shared().makeCompleteSearchVC);
}

void ShopTabVC::btnCloseClicked(kit::Button&) {
  // Close is only visible when this is not the tab root, so it always leaves a copy.
  goBack(*this, true);
}

}  // namespace tavlin
