#include "src/shop/DesignerVC.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/api/DesignerService.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/Rooms.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/shop/DesignerRoomVC.hpp"
#include "src/shop/ShopLinks.hpp"
#include "src/ui/FollowLook.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/UserInfoCell.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

namespace {

constexpr const char* kSocialDomains[] = {"facebook.com", "fb.com",        "instagram.com",
                                          "twitter.com",  "pinterest.com", "linkedin.com",
                                          "tiktok.com"};
constexpr const char* kTabTitles[] = {"PROFILE", "ITEMS"};

// The page a tab's button shows: the items' for the items' tab, the profile's for any other.
int designerTabPage(int tab) {
  return tab == DesignerVC::itemsPage ? DesignerVC::itemsPage : DesignerVC::profilePage;
}

// The first path part of `text` read as an address ("https://x.com/a/b" gives "a"; "x.com/a",
// which has no scheme, gives "x.com"); none when it is no address or has no such part.
std::optional<std::string> firstPathComponent(const std::string& text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
        c == '`' || c == '{' || c == '|' || c == '}')
      return std::nullopt;
  }
  std::string_view path = text;
  if (const auto scheme = path.find("://"); scheme != std::string_view::npos) {
    path.remove_prefix(scheme + 3);
    const auto slash = path.find('/');
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
  }
  path = path.substr(0, path.find_first_of("?#"));
  std::size_t start = 0;
  while (start < path.size()) {
    const auto end = path.find('/', start);
    const auto part = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (!part.empty())
      return std::string(part);
    if (end == std::string_view::npos)
      break;
    start = end + 1;
  }
  return std::nullopt;
}

// The swipe button's disc: only the circle it draws takes touches, where it is drawn in its
// bounce, so that a heart beside it in the grid's corner answers a tap on its visible part.
class SwipeDisc : public kit::Button {
 public:
  using kit::Button::Button;
  bool pointInside(kit::Point point) const override {
    const kit::ViewPresentation shown = presentation(kit::MainQueue::main().now());
    const kit::Point own = ownValues().center;
    const kit::Rect b = bounds();
    const double dx = point.x - (b.midX() + shown.center.x - own.x);
    const double dy = point.y - (b.midY() + shown.center.y - own.y);
    const double radius = std::min(b.width(), b.height()) / 2;
    return dx * dx + dy * dy <= radius * radius;
  }
};

// Hears a grid's scrolling for its page: wherever the content is put (never while a finger or the
// wheel still holds it), `settled` runs; at each turn of the wheel, which puts the content where
// it stands at once, `turned` runs. Where a finger or the wheel lets it go, the page hears where
// it comes to rest as its delegate.
class GridWatch : public kit::ScrollViewObserver {
 public:
  GridWatch(std::function<void()> settled, std::function<void()> turned)
      : settled_(std::move(settled)), turned_(std::move(turned)) {}
  void scrollViewDidScroll(kit::ScrollView& grid) override {
    if (!grid.isDragging())
      settled_();
    else if (grid.isWheelScrolling())
      turned_();
  }

 private:
  std::function<void()> settled_;
  std::function<void()> turned_;
};

}  // namespace

DesignerVC::DesignerVC(std::shared_ptr<Designer> designer) : designer_(std::move(designer)) {}
DesignerVC::~DesignerVC() = default;

std::optional<std::string> DesignerVC::displayText(const std::optional<std::string>& text) {
  if (!text)
    return std::nullopt;
  // An address the app will not open is shown as written, never as a profile it could lead to.
  if (!WebLink::openableURL(*text))
    return text;
  const std::string lower = kit::Text::lowercased(*text);
  const bool social =
      std::any_of(std::begin(kSocialDomains), std::end(kSocialDomains),
                  [&](const char* domain) { return lower.find(domain) != std::string::npos; });
  if (!social)
    return text;
  if (auto component = firstPathComponent(lower))
    return "@" + *component;
  return text;
}

double DesignerVC::screenSide() const {
  return UIUtil::screenSide();
}

bool DesignerVC::isDetailExpanded() const {
  return tabBarTop_ == statusBarHeight + kExpandedOffset;
}

void DesignerVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void DesignerVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  setUpHeader();
  setUpBarButtons();
  setUpNameArea();
  setUpTabsAndPages();
  setUpSwipeButton();
  showItemsPage();
  loadItems();
  showDesigner();
  setUpInfoTable();
  setUpInfoItems();
  updateFollowButton();
  observeFollowing();
}

// The header: its coloured backing and the cover picture, with the parts this page never shows
// (logo, favourite, post and follower counts) kept hidden.
void DesignerVC::setUpHeader() {
  kit::View& root = *view();
  const double width = root.bounds().size.width;
  headerOverlayView_ = std::make_shared<kit::View>(kit::Rect{0, 0, width, kCollapsedTop});
  headerOverlayView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth);
  root.addSubview(headerOverlayView_);
  coverImageView_ = std::make_shared<kit::ImageView>(kit::Rect{0, 0, width, kCollapsedTop});
  root.addSubview(coverImageView_);
  for (const kit::Rect& frame : {kit::Rect{16, 60, 56, 56}, kit::Rect{width - 52, 60, 36, 36},
                                 kit::Rect{16, 150, 80, 36}, kit::Rect{width - 96, 150, 80, 36}}) {
    auto part = std::make_shared<kit::View>(frame);
    part->setAlpha(0);
    root.addSubview(part);
    hiddenHeaderViews_.push_back(part);
  }
}

// The back and search buttons at the top of the header.
void DesignerVC::setUpBarButtons() {
  auto self = sharedAs<DesignerVC>();
  kit::View& root = *view();
  const double width = root.bounds().size.width;
  const double barTop = statusBarHeight + 4;
  backButton_ = std::make_shared<kit::Button>(kit::Rect{4, barTop, 44, 40});
  backButton_->accessibilityIdentifier = kBackIdentifier;
  BarControls::showBack(*backButton_, BarInk::light);
  backButton_->addTarget(self, &DesignerVC::backButtonTapped, kit::ControlEvent::touchUpInside);
  searchButton_ = std::make_shared<kit::Button>(kit::Rect{width - 72, barTop, 64, 40});
  searchButton_->accessibilityIdentifier = kSearchIdentifier;
  searchButton_->setTitle("Search", kit::ControlState::normal);
  searchButton_->addTarget(self, &DesignerVC::btnSearchTapped, kit::ControlEvent::touchUpInside);
  for (const auto& button : {backButton_, searchButton_}) {
    button->setTitleColor(kit::Color::white(), kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 15));
    root.addSubview(button);
  }
}

// The designer's name (and the smaller one the collapsed header shows), the user name, and the
// follow and rooms buttons.
void DesignerVC::setUpNameArea() {
  auto self = sharedAs<DesignerVC>();
  kit::View& root = *view();
  const double width = root.bounds().size.width;
  const double barTop = statusBarHeight + 4;
  // The name stands on the line of the back chevron and the search button, between them, and as
  // far from either side as the wider of the two keeps it, so that it is centred on the page as
  // the user name and the boxes under it are.
  const double nameInset =
      std::max(backButton_->frame().maxX(), width - searchButton_->frame().minX());
  const kit::Rect nameLine{nameInset, barTop, std::max(0.0, width - 2 * nameInset), 40};
  designerNameLabel_ = std::make_shared<kit::Label>(nameLine);
  designerNameLabel_->accessibilityIdentifier = kNameIdentifier;
  designerNameLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Bold", 22));
  hiddenDesignerNameLabel_ = std::make_shared<kit::Label>(nameLine);
  hiddenDesignerNameLabel_->accessibilityIdentifier = kHiddenNameIdentifier;
  hiddenDesignerNameLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 16));
  // The user name starts where the tab bar stops when it slides up over the header, so that no
  // part of it peeks out above the bar.
  usernameLabel_ = std::make_shared<kit::Label>(kit::Rect{
      16, std::max(nameLine.maxY() + 2, statusBarHeight + kExpandedOffset), width - 32, 20});
  usernameLabel_->accessibilityIdentifier = kUsernameIdentifier;
  usernameLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 14));
  for (const auto& label : {designerNameLabel_, hiddenDesignerNameLabel_, usernameLabel_}) {
    label->setTextColor(kit::Color::white());
    label->setTextAlignment(kit::TextAlignment::center);
    root.addSubview(label);
  }
  // Follow and rooms side by side under the names, two boxes of one look and one width.
  const double buttonTop = usernameLabel_->frame().maxY() + 24;
  followButton_ = std::make_shared<RoundedButton>(
      kit::Rect{width / 2 - kHeaderButtonGap / 2 - kHeaderButtonWidth, buttonTop,
                kHeaderButtonWidth, FollowLook::kHeaderHeight});
  followButton_->accessibilityIdentifier = kFollowIdentifier;
  followButton_->addTarget(self, &DesignerVC::followButtonTapped, kit::ControlEvent::touchUpInside);
  root.addSubview(followButton_);
  // The designer's rooms, beside the follow button.
  roomsButton_ = std::make_shared<RoundedButton>(kit::Rect{
      width / 2 + kHeaderButtonGap / 2, buttonTop, kHeaderButtonWidth, FollowLook::kHeaderHeight});
  roomsButton_->accessibilityIdentifier = kRoomsIdentifier;
  FollowLook::applyOnHeader(*roomsButton_, kRoomsTitle);
  roomsButton_->addTarget(self, &DesignerVC::roomsButtonTapped, kit::ControlEvent::touchUpInside);
  root.addSubview(roomsButton_);
}

// The tab bar, its buttons named after their titles ("DesignerVC.tab.ITEMS"), and the pages
// below it.
void DesignerVC::setUpTabsAndPages() {
  auto self = sharedAs<DesignerVC>();
  kit::View& root = *view();
  const double width = root.bounds().size.width;
  const double side = screenSide();
  tabBarView_ = std::make_shared<PagedTabBarView>(
      std::vector<std::string>(std::begin(kTabTitles), std::end(kTabTitles)), "DesignerVC",
      PagedTabBarView::IndicatorStyle::tabWide);
  tabBarView_->setFrame({0, kCollapsedTop, width, kTabBarHeight});
  kelbrin::UIUtil::addShadowTo(*tabBarView_, std::nullopt, kelbrin::ShadowPosition::bottom, side, 4,
                               kit::Color::black());
  for (const auto& button : tabBarView_->tabBarButtons())
    button->accessibilityIdentifier = std::string("DesignerVC.tab.") + kTabTitles[button->tag()];
  tabBarView_->connect(self, &DesignerVC::tabBarButtonTapped);

  pageScrollView_ = std::make_shared<kit::ScrollView>();
  pageScrollView_->accessibilityIdentifier = kPagesIdentifier;
  pageScrollView_->isPagingEnabled = true;
  pageScrollView_->bounces = false;
  pageScrollView_->showsHorizontalScrollIndicator = false;
  infoTableView_ = std::make_shared<kit::TableView>();
  infoTableView_->accessibilityIdentifier = kInfoTableIdentifier;
  dazzoableViewContainer_ = std::make_shared<kit::View>();
  // The items' page shows that it waits for its items, as the app's other lists do.
  itemsSpinner_ = std::make_shared<kit::ActivityIndicatorView>();
  itemsSpinner_->accessibilityIdentifier = kItemsSpinnerIdentifier;
  dazzoableViewContainer_->addSubview(itemsSpinner_);
  pageScrollView_->addSubview(infoTableView_);
  pageScrollView_->addSubview(dazzoableViewContainer_);
  root.addSubview(pageScrollView_);
  root.addSubview(tabBarView_);
}

// The swipe button, which opens the designer's items as a collection: a disc floating over the
// items' grid in its lower right corner. The accent fill carries the title over a light picture
// and the white ring and soft shadow set the disc apart from a dark one.
void DesignerVC::setUpSwipeButton() {
  auto self = sharedAs<DesignerVC>();
  kit::View& root = *view();
  // Its place follows the foot of the pages (layoutPages); this one holds until the first layout.
  btnSwipeTheEdit_ = std::make_shared<SwipeDisc>(swipeRestFrame(
      root.bounds().size.width, root.bounds().size.height - root.safeAreaInsets().bottom));
  btnSwipeTheEdit_->accessibilityIdentifier = kSwipeIdentifier;
  btnSwipeTheEdit_->setTitle("SWIPE", kit::ControlState::normal);
  btnSwipeTheEdit_->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  btnSwipeTheEdit_->setBackgroundColor(accentColor);
  btnSwipeTheEdit_->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 12));
  kit::Layer& disc = btnSwipeTheEdit_->layer();
  disc.cornerRadius = kSwipeSide / 2;
  disc.borderWidth = kSwipeRing;
  disc.borderColor = kit::Color::white();
  disc.shadowColor = kit::Color::black();
  disc.shadowOffset = {0, 2};
  disc.shadowRadius = 4;
  disc.shadowOpacity = 0.3;
  btnSwipeTheEdit_->addTarget(self, &DesignerVC::btnSwipeTheEditClicked,
                              kit::ControlEvent::touchUpInside);
  root.addSubview(btnSwipeTheEdit_);
  btnSwipeFrame_ = btnSwipeTheEdit_->frame();
}

// The items' page in view with its tab marked from the first frame the window paints (the push
// shows the page at once, long before it has appeared), and the tabs following the pages.
void DesignerVC::showItemsPage() {
  auto self = sharedAs<DesignerVC>();
  const double side = screenSide();
  tabBarIndex_ = itemsPage;
  tabBarView_->selectTab(itemsPage, side);
  layoutPages();
  pageScrollView_->setContentOffset({side * itemsPage, 0}, false);
  // A tap on the current tab opens or closes the detail. Another tab's page is the items' for the
  // items' tab and the profile's for any other. The swipe button follows the page in view: a tap
  // shows or hides it at once for the page it goes to, and pages reached by a drag (or a tap's
  // scroll that a drag took over) settle it again.
  tabFollower_ = tabBarView_->follower(pageScrollView_, [this](int tab) {
    setTabBarIndex(tab);
    showSwipeButtonFor(designerTabPage(tab));
  });
  tabFollower_.onCurrentTabTap = [this] { expandDetailView(!isDetailExpanded()); };
  tabFollower_.tabPageOffset = [this](int tab, double) {
    return screenSide() * designerTabPage(tab);
  };
  tabFollower_.willScrollToTab = [this](int tab) { showSwipeButtonFor(designerTabPage(tab)); };
  showSwipeButtonFor(itemsPage);
  pageScrollView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
}

void DesignerVC::loadItems() {
  itemsSpinner_->startAnimating();
  DesignerService::getCollectionItems(
      DesignerService::CollectionItemsEndpoint::itemsByCollection, designer_->id, "", std::nullopt,
      0, replies_.wrap([this](auto result) { itemsDidLoad(std::move(result.items)); }));
}

// The designer's names and whether the signed-in person follows them.
void DesignerVC::showDesigner() {
  const std::string fullName = designer_->fullName.value_or("");
  hiddenDesignerNameLabel_->setAlpha(0);
  coverImageView_->setImage(nullptr);
  designerNameLabel_->setText(fullName);
  hiddenDesignerNameLabel_->setText(fullName);
  usernameLabel_->setText("@" + designer_->username);
  followButton_->setSelected(designer_->isFollowing);
}

// The profile page's table (and the header's backing in the accent colour).
void DesignerVC::setUpInfoTable() {
  auto self = sharedAs<DesignerVC>();
  infoTableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  infoTableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  infoTableView_->registerCell<UserInfoCell>(UserInfoCell::kReuseIdentifier);
  infoTableView_->rowHeight = kit::TableView::automaticDimension;
  infoTableView_->estimatedRowHeight = kEstimatedInfoRowHeight;
  infoTableView_->setTableFooterView(std::make_shared<kit::View>());
  headerOverlayView_->setBackgroundColor(accentColor);
}

// The profile's rows: address, place and bio, then each social link the designer has.
void DesignerVC::setUpInfoItems() {
  infoItems_ = {{"link", designer_->mainURL, true},
                {"location", designer_->location, false},
                {"text", designer_->bio, false}};
  const std::pair<const char*, const std::optional<std::string>*> socials[] = {
      {"fb_dark", &designer_->fbURL},        {"insta", &designer_->igURL},
      {"twitter", &designer_->twitterURL},   {"pinterest", &designer_->pinterestURL},
      {"linkedIn", &designer_->linkedInURL}, {"tiktok", &designer_->tiktokURL}};
  for (const auto& [icon, link] : socials) {
    if (*link && !(*link)->empty())
      infoItems_.push_back({icon, *link, true});
  }
}

void DesignerVC::observeFollowing() {
  std::weak_ptr<DesignerVC> weak = sharedAs<DesignerVC>();
  followObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::didUpdateFollowDesigner, nullptr, [weak](const kit::Notification& n) {
        if (auto page = weak.lock())
          page->didUpdateFollowDesigner(n);
      });
}

void DesignerVC::layoutPages() {
  if (!isViewLoaded())
    return;
  const kit::Rect bounds = view()->bounds();
  const double side = screenSide();
  double tabBarHeight = 0;
  if (auto tabs = tabBarController())
    tabBarHeight = tabs->tabBar()->frame().size.height;
  const double pagesHeight = std::max(side, kit::Screen::main().bounds().size.height) - 54 -
                             statusBarHeight - kTabBarHeight - tabBarHeight;
  tabBarView_->setFrame({0, tabBarTop_, bounds.size.width, kTabBarHeight});
  const double pagesTop = tabBarTop_ + kTabBarHeight;
  pageScrollView_->setFrame({0, pagesTop, bounds.size.width, std::max(0.0, pagesHeight)});
  const double pageWidth = pageScrollView_->frame().size.width;
  const double pageHeight = pageScrollView_->frame().size.height;
  infoTableView_->setFrame({0, 0, pageWidth, pageHeight});
  // The items' grid runs to the tab bar, or to the window's foot where there is none; the swipe
  // button stands over its lower right corner, above the bar and the home indicator's strip, on
  // a picture of the grid.
  const double foot = pagesFoot();
  const double gridHeight = std::clamp(foot - pagesTop, 0.0, pageHeight);
  const std::optional<GridEnd> end = gridBeforeResize();
  dazzoableViewContainer_->setFrame({pageWidth, 0, pageWidth, gridHeight});
  itemsSpinner_->setFrame({pageWidth / 2 - 18, 40, 36, 36});
  if (dazzoableView_) {
    dazzoableView_->setFrame(dazzoableViewContainer_->bounds());
    // The grid takes its new height now, so that its range is known where it comes to rest; its
    // cells are laid out at once, never flying from where they stood.
    kit::View::performWithoutAnimation([this] { dazzoableView_->layoutIfNeeded(); });
  }
  swipeCorner_ = swipeRestFrame(
      bounds.size.width, std::min(foot, bounds.size.height - view()->safeAreaInsets().bottom));
  if (dazzoableView_)
    applyGridInset();
  if (end)
    keepGridEnd(*end);
  placeSwipeButton(swipeRestPlace(*swipeCorner_));
  pageScrollView_->setContentSize({pageWidth * std::size(kTabTitles), pageHeight});
}

DesignerVC::SwipeColumn DesignerVC::swipeColumn(const kit::Rect& place) {
  SwipeColumn column;
  if (!dazzoableView_ || !dazzoableView_->collectionView())
    return column;
  auto& grid = *dazzoableView_->collectionView();
  // The grid's part in view, as it stands with the items' page in view, in the page's view.
  const kit::Rect pages = pageScrollView_->frame();
  column.shown = grid.convertRectTo(grid.bounds(), pageScrollView_.get())
                     .offsetBy(pages.minX() - pages.width() * itemsPage, pages.minY());
  const kit::Rect& shown = column.shown;
  // Where the grid stands, or comes to rest where a finger or the wheel has just let it go.
  const kit::Point offset = gridLanding_.value_or(grid.contentOffset());
  for (int item = 0; item < grid.numberOfItemsInSection(0); ++item) {
    const auto attributes = grid.layoutAttributesForItem(kit::IndexPath::forItem(item, 0));
    if (!attributes)
      continue;
    const kit::Rect cell =
        attributes->frame.offsetBy(shown.minX() - offset.x, shown.minY() - offset.y);
    if (cell.maxX() <= place.minX() || cell.minX() >= place.maxX() || cell.maxY() <= shown.minY() ||
        cell.minY() >= shown.maxY())
      continue;
    // The picture fills the cell's top; the name, the heart and the other lines lie below it.
    const double pictureFoot =
        cell.minY() +
        std::min(cell.height(), cell.width() * ClothItemCollectionCell::kPictureHeightRatio);
    column.items.push_back({cell, pictureFoot});
  }
  return column;
}

bool DesignerVC::swipeOnCaption(const kit::Rect& at, const SwipeColumn& column) {
  const double reach = kSwipeSide + kSwipeBounce;  // the disc over the whole of its bounce
  return std::any_of(column.items.begin(), column.items.end(), [&](const SwipeColumn::Item& item) {
    return at.maxY() > item.pictureFoot && at.maxY() - reach < item.cell.maxY();
  });
}

kit::Rect DesignerVC::swipeRestPlace(const kit::Rect& corner) {
  const SwipeColumn column = swipeColumn(corner);
  if (!swipeOnCaption(corner, column))
    return corner;
  const double reach = kSwipeSide + kSwipeBounce;
  std::optional<double> lowestOnPicture;
  for (const auto& item : column.items) {
    const double bottom = std::min(corner.maxY(), item.pictureFoot - kSwipePictureInset);
    if (bottom - reach >= std::max(item.cell.minY(), column.shown.minY()) + kSwipePictureInset)
      lowestOnPicture = std::max(lowestOnPicture.value_or(bottom), bottom);
  }
  if (!lowestOnPicture)
    return corner;
  return corner.offsetBy(0, *lowestOnPicture - corner.maxY());
}

double DesignerVC::pagesFoot() {
  const kit::Rect bounds = view()->bounds();
  double foot = bounds.size.height;
  if (auto tabs = tabBarController()) {
    const auto& bar = tabs->tabBar();
    if (bar && !bar->isHidden() && bar->window())
      foot = std::min(foot, bar->convertRectTo(bar->bounds(), view().get()).minY());
  }
  return std::max(0.0, foot);
}

kit::Rect DesignerVC::swipeRestFrame(double width, double foot) {
  return {width - kSwipeMargin - kSwipeSide, foot - kSwipeMargin - kSwipeSide, kSwipeSide,
          kSwipeSide};
}

void DesignerVC::placeSwipeButton(const kit::Rect& rest) {
  if (btnSwipeFrame_ && *btnSwipeFrame_ == rest)
    return;
  const bool placed = btnSwipeFrame_.has_value();
  btnSwipeFrame_ = rest;
  kit::Button& disc = *btnSwipeTheEdit_;
  if (!view()->window()) {
    kit::View::performWithoutAnimation([&] { disc.setFrame(rest); });
    return;  // its bounce starts as the page appears
  }
  // Where nothing moves the page under it (the grid stopping or put somewhere), at once: any
  // way there would pass over the names and hearts now lying under it.
  const kit::Animation* motion = kit::Animation::current();
  if (!placed || disc.isHidden() || !motion) {
    startSwipeBounce();
    return;
  }
  // From where it is drawn now, with the motion that moves the page under it (the detail coming
  // or going); its bounce starts again once it is there.
  const double duration = motion->duration();
  const double delay = motion->delay();
  const auto curve = motion->isSpring()
                         ? kit::AnimationOptions::curveEaseOut
                         : static_cast<kit::AnimationOptions>(
                               static_cast<std::uint32_t>(motion->options()) &
                               static_cast<std::uint32_t>(kit::AnimationOptions::curveLinear));
  const kit::Point drawn = disc.presentation(kit::MainQueue::main().now()).center;
  disc.layer().removeAllAnimations();
  kit::View::performWithoutAnimation([&] { disc.setCenter(drawn); });
  std::weak_ptr<DesignerVC> weak = sharedAs<DesignerVC>();
  kit::View::animate(
      duration, delay, curve | kit::AnimationOptions::allowUserInteraction,
      [&] { disc.setFrame(rest); },
      [weak](bool finished) {
        if (auto page = weak.lock(); page && finished)
          page->startSwipeBounce();
      });
}

void DesignerVC::gridDidSettle() {
  // While a finger's or the wheel's let-go or the pages' new height is being handled, the page
  // places the button itself once it is done.
  if (swipeCorner_ && dazzoableView_ && !gridLanding_ && !resizingGrid_)
    placeSwipeButton(swipeRestPlace(*swipeCorner_));
}

void DesignerVC::gridTurnedByWheel() {
  // The wheel puts the grid where it stands at once, and any turn may be its last: the button
  // stays where it is while that is clear, and where a caption would now lie under it, it goes
  // at once to its place for the grid as it stands. (Pulled past an edge, the grid springs back
  // as the wheel rests, and the button goes with it to its place there.)
  if (!swipeCorner_ || !btnSwipeFrame_ || gridLanding_ || resizingGrid_)
    return;
  if (swipeOnCaption(*btnSwipeFrame_, swipeColumn(*btnSwipeFrame_)))
    placeSwipeButton(swipeRestPlace(*swipeCorner_));
}

std::optional<DesignerVC::GridEnd> DesignerVC::gridBeforeResize() {
  if (!dazzoableView_ || !dazzoableView_->collectionView())
    return std::nullopt;
  auto& grid = *dazzoableView_->collectionView();
  if (grid.isDragging())
    return std::nullopt;  // a finger or the wheel holds it where it is
  const kit::Point at = gridLanding_.value_or(grid.contentOffset());
  // A grid just let go is at its landing before the pages' motion starts, which then runs from
  // there.
  if (at != grid.contentOffset()) {
    resizingGrid_ = true;
    kit::View::performWithoutAnimation([&] { grid.setContentOffset(at); });
    resizingGrid_ = false;
  }
  // A grid at its top is at its top, even where it is no taller than its view.
  const double top = grid.minimumContentOffset().y;
  const double last = grid.maximumContentOffset().y;
  return GridEnd{at, last > top + kEndTolerance && at.y >= last - kEndTolerance};
}

void DesignerVC::keepGridEnd(const GridEnd& before) {
  auto& grid = *dazzoableView_->collectionView();
  const double last = grid.maximumContentOffset().y;
  if (!before.atEnd && before.offset.y <= last)
    return;
  // At its end the grid stays at its end as its height changes (a flick to the end that moves
  // the header lands there); elsewhere it never stands past its end.
  const kit::Point end{before.offset.x, before.atEnd ? last : std::min(before.offset.y, last)};
  if (gridLanding_)
    gridLanding_ = end;
  resizingGrid_ = true;
  grid.setContentOffset(end);
  resizingGrid_ = false;
}

// The grid's last row scrolls up clear of the swipe button in its corner at the top of its
// bounce; above that corner the button rests on a picture where a caption would lie under it.
void DesignerVC::applyGridInset() {
  const auto& grid = dazzoableView_->collectionView();
  if (!grid || !swipeCorner_)
    return;
  const double gridFoot =
      dazzoableViewContainer_->convertRectTo(dazzoableViewContainer_->bounds(), view().get())
          .maxY();
  kit::EdgeInsets inset = grid->contentInset();
  inset.bottom = std::max(0.0, gridFoot - (swipeCorner_->minY() - kSwipeBounce - kSwipeGap));
  grid->setContentInset(inset);
}

void DesignerVC::showSwipeButtonFor(int page) {
  swipePage_ = page;
  btnSwipeTheEdit_->setHidden(page != itemsPage || !dazzoableView_);
}

void DesignerVC::viewDidLayoutSubviews() {
  layoutPages();
}

void DesignerVC::itemsDidLoad(std::vector<std::shared_ptr<ClothItem>> items) {
  if (dazzoableView_)
    return;
  clothItems_ = std::move(items);
  itemsSpinner_->stopAnimating();
  setupItemView();
}

void DesignerVC::setupItemView() {
  if (dazzoableView_ || !clothItems_)
    return;
  dazzoableView_ =
      DazzoableView::fromNib(*clothItems_, std::nullopt, dazzoableViewContainer_->bounds());
  dazzoableView_->setDelegate(sharedAs<DesignerVC>());
  dazzoableViewContainer_->addSubview(dazzoableView_);
  dazzoableView_->viewStyle = DazzoableView::ViewStyle::collectionView;
  dazzoableView_->applyViewStyle();
  dazzoableView_->storedCollectionClothItems = *clothItems_;
  dazzoableView_->collectionView()->reloadData();
  // The swipe button's place at rest follows the grid's rows as they stand, and it shows with
  // them.
  std::weak_ptr<DesignerVC> weak = sharedAs<DesignerVC>();
  gridWatch_ = std::make_shared<GridWatch>(
      [weak] {
        if (auto page = weak.lock())
          page->gridDidSettle();
      },
      [weak] {
        if (auto page = weak.lock())
          page->gridTurnedByWheel();
      });
  dazzoableView_->collectionView()->addObserver(gridWatch_);
  layoutPages();
  showSwipeButtonFor(swipePage_);
}

// Every appearance starts the swipe button's bounce again from its place at rest.
void DesignerVC::viewWillAppear(bool animated) {
  if (btnSwipeFrame_)
    btnSwipeTheEdit_->setFrame(*btnSwipeFrame_);
  kit::ViewController::viewWillAppear(animated);
  startSwipeBounce();
}

void DesignerVC::startSwipeBounce() {
  if (!btnSwipeFrame_)
    return;
  btnSwipeTheEdit_->layer().removeAllAnimations();
  kit::View::performWithoutAnimation([this] { btnSwipeTheEdit_->setFrame(*btnSwipeFrame_); });
  const kit::Rect raised = btnSwipeFrame_->offsetBy(0, -kSwipeBounce);
  std::weak_ptr<kit::Button> button = btnSwipeTheEdit_;
  std::weak_ptr<DesignerVC> page = sharedAs<DesignerVC>();
  kit::View::animate(
      kSwipeBounceDuration, kSwipeBounceDelay,
      kit::AnimationOptions::allowUserInteraction | kit::AnimationOptions::repeat |
          kit::AnimationOptions::autoreverse,
      [button, raised] {
        if (auto b = button.lock())
          b->setFrame(raised);
      },
      // A bounce stopped to start again (a new appearance or place) turns the button back on,
      // unless a tap still waits for its items.
      [button, page](bool) {
        const auto shown = page.lock();
        if (auto b = button.lock(); b && !(shown && shown->swipeItemsLoading_))
          b->setUserInteractionEnabled(true);
      });
}

void DesignerVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  if (!firstAppearView_)
    return;
  firstAppearView_ = false;
  pageScrollView_->setContentOffset({screenSide() * itemsPage, 0}, false);
  // The marking follows the page shown from the start.
  scrollViewDidScroll(*pageScrollView_);
  tabBarView_->tabBarIndicator()->setAlpha(1);
}

double DesignerVC::tabBarIndicatorCenter() const {
  return tabBarView_ ? tabBarView_->indicatorCenterConstant() : 0;
}

const std::vector<std::shared_ptr<kit::Button>>& DesignerVC::tabBarButtons() const {
  static const std::vector<std::shared_ptr<kit::Button>> none;
  return tabBarView_ ? tabBarView_->tabBarButtons() : none;
}

std::shared_ptr<kit::Button> DesignerVC::selectedTabBarButton() const {
  return tabBarView_ ? tabBarView_->selectedTabBarButton() : nullptr;
}

void DesignerVC::setTabBarIndex(int index) {
  if (index == tabBarIndex_)
    return;
  // An index without a button (a page past the last tab) changes nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= tabBarButtons().size())
    return;
  tabBarIndex_ = index;
  tabBarView_->selectTab(index, screenSide());
  layoutPages();
}

void DesignerVC::tabBarButtonTapped(kit::Button& sender) {
  tabFollower_.tabTapped(sender.tag(), tabBarIndex_);
}

void DesignerVC::scrollViewDidScroll(kit::ScrollView& scrollView) {
  tabFollower_.scrolled(scrollView);
}

void DesignerVC::expandDetailView(bool expand) {
  const double target = expand ? statusBarHeight + kExpandedOffset : kCollapsedTop;
  if (tabBarTop_ == target)
    return;
  tabBarTop_ = target;
  std::weak_ptr<DesignerVC> weak = sharedAs<DesignerVC>();
  kit::View::animate(kDetailAnimation, [weak] {
    if (auto page = weak.lock())
      page->layoutPages();
  });
  kelbrin::UIUtil::hide(!expand, *hiddenDesignerNameLabel_, kDetailAnimation, true);
  kelbrin::UIUtil::hide(expand, *designerNameLabel_, kDetailAnimation, true);
  if (expand)
    hiddenDesignerNameLabel_->setAlpha(1);
}

void DesignerVC::applyFlick(double velocity, double offsetY) {
  const double v = velocity / 1000;
  if (v < -kFlickVelocity)
    expandDetailView(true);
  else if (v > kFlickVelocity && offsetY < kPullBeyondTop)
    expandDetailView(false);
}

void DesignerVC::scrollViewWillEndDragging(kit::ScrollView& scrollView, kit::Point, kit::Point&) {
  if (&scrollView == pageScrollView_.get())
    return;
  const kit::Point velocity = scrollView.panGestureRecognizer()->velocity(view().get());
  applyFlick(velocity.y, scrollView.contentOffset().y);
}

// Where the grid comes to rest is known as the finger or the wheel lets it go: the swipe button
// goes there straight, at once or with the header where the flick moves it, so that it never
// shows where the grid's names and hearts now lie.
void DesignerVC::dazzoableViewWillEndDragging(DazzoableView& deck, kit::Point, kit::Point& target) {
  const auto& grid = deck.collectionView();
  if (!grid)
    return;
  const kit::Point velocity = grid->panGestureRecognizer()->velocity(&deck);
  gridLanding_ = target;
  applyFlick(velocity.y, grid->contentOffset().y);
  // The header's motion may have changed the grid's height, and with it where the grid can rest.
  target = *gridLanding_;
  if (swipeCorner_)
    placeSwipeButton(swipeRestPlace(*swipeCorner_));
  gridLanding_.reset();
}

void DesignerVC::noMoreItemViewDidTapExploreNow(NoMoreItemView&) {
  view()->endEditing(true);
  goBack(*this, true);
}

void DesignerVC::updateFollowButton() {
  FollowLook::applyOnHeader(*followButton_,
                            designer_->isFollowing ? kFollowingTitle : kFollowTitle);
}

void DesignerVC::followButtonTapped(kit::Button& sender) {
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(std::string(kSignedOutTitle),
                                            std::string(kSignedOutMessage), this);
    return;
  }
  UIUtil::toggleFollow(designer_, std::static_pointer_cast<kit::View>(sender.shared_from_this()),
                       sharedAs<DesignerVC>());
}

void DesignerVC::didUpdateFollowDesigner(const kit::Notification& notification) {
  auto updated = notification.userInfoObject<Designer>(UserInfoKey::kDesigner);
  if (!updated) {
    kelbrin::Log::log("no updated designer found...", kelbrin::Log::Level::warning,
                      "didUpdateFollowDesigner(_:)");
    return;
  }
  if (updated->id != designer_->id)
    return;
  designer_->isFollowing = updated->isFollowing;
  designer_->numberOfFollowers = updated->numberOfFollowers;
  kelbrin::Log::log("number of follower: " + std::to_string(designer_->numberOfFollowers),
                    kelbrin::Log::Level::trace, "22-tmp");
  updateFollowButton();
}

void DesignerVC::backButtonTapped(kit::Button&) {
  goBack(*this, true);
}

void DesignerVC::btnSearchTapped(kit::Button&) {
  const auto& make = Screens::shared().makeGlobalSearchVC;
  if (!make)
    return;
  if (auto search = make(true))
    pushOrPresent(*this, search, true);
}

void DesignerVC::roomsButtonTapped(kit::Button&) {
  auto summary = std::make_shared<Rooms>();
  summary->room_designer_id = designer_->id;
  summary->name = designer_->fullName;
  summary->about = designer_->bio;
  auto rooms = std::make_shared<DesignerRoomVC>();
  rooms->designerRoom = std::move(summary);
  // A stack of its own; the rooms and the room detail draw their own bars.
  auto stack = std::make_shared<kit::NavigationController>(rooms);
  stack->setNavigationBarHidden(true, false);
  stack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  present(stack, true);
}

void DesignerVC::btnSwipeTheEditClicked(kit::Button& sender) {
  sender.setUserInteractionEnabled(false);
  swipeItemsLoading_ = true;
  std::weak_ptr<kit::Button> button =
      std::static_pointer_cast<kit::Button>(sender.shared_from_this());
  DesignerService::getCollectionItems(
      DesignerService::CollectionItemsEndpoint::itemsByCollection, designer_->id, "", std::nullopt,
      0, replies_.wrap([this, button](auto result) {
        CollectionsVCSetup collection;
        // The empty collection with this designer: every later page and filter asks for the
        // designer's items again.
        CollectionVCType type{CollectionVCType::Kind::collection, ""};
        type.designerID = designer_->id;
        collection.collectionType = std::move(type);
        collection.clothItems = std::move(result.items);
        collection.categories = std::move(result.categories);
        collection.totalCount = result.totalItemCount;
        collection.navBarStyle = CollectionsNavBarStyle::feed;
        collection.useDesingerSortedCollectionItems = false;
        const auto& editor = Screens::shared().editorOfCurrentEditFolioNav;
        if (editor && editor())
          collection.collectionMode = CollectionVCMode::gridViewOnly;
        const std::string name = designer_->fullName.value_or("");
        collection.collectionTitle = name;
        collection.collectionName = name;
        collection.designerName = name;
        swipeItemsLoading_ = false;
        if (auto b = button.lock())
          b->setUserInteractionEnabled(true);
        pushOrPresent(*this, Screens::shared().collectionsVC(std::move(collection)), true);
      }));
}

int DesignerVC::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(infoItems_.size());
}

std::shared_ptr<kit::TableViewCell> DesignerVC::cellForRowAt(kit::TableView& tableView,
                                                             const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<UserInfoCell>(
      tableView.dequeueReusableCell(UserInfoCell::kReuseIdentifier));
  if (!cell || path.row < 0 || static_cast<std::size_t>(path.row) >= infoItems_.size())
    return std::make_shared<kit::TableViewCell>();
  const InfoItem& item = infoItems_[static_cast<std::size_t>(path.row)];
  const auto shown = displayText(item.text);
  cell->configure(kit::Image::named(item.iconName),
                  shown ? UserInfoCell::escapedForHTML(*shown) : std::string(), nullptr);
  return cell;
}

void DesignerVC::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  tableView.deselectRow(path, true);
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= infoItems_.size())
    return;
  const InfoItem& item = infoItems_[static_cast<std::size_t>(path.row)];
  // A place or a sentence about the designer is never opened as an address; an address the app
  // will not open says so.
  if (!item.opensAsLink || !item.text ||
      kit::Text::trimmingWhitespacesAndNewlines(*item.text).empty())
    return;
  WebLink::confirmAndOpenOrTell(*item.text, *this);
}

}  // namespace tavlin
