/*
 * Builds and runs a profile screen: a header with the cover picture, names, counts and follow
 * button, then a three-tab bar over a paging view with an information table, a grid or cards of
 * dazzoed items, and the person's lookbooks. `loadView` creates the views and `viewDidLoad` sets
 * them up for the person; `setUpForPerson` must run first because it fixes `_user`, which the
 * later steps read. Every frame is derived from `tabBarTop_` in `layoutForTabBarTop`, and
 * `collapseHeader` animates between the expanded and collapsed tops. The lists are fetched on the
 * first appearance and the counts on every appearance. Notifications keep the follow state and the
 * lookbooks in step with other screens, and the file-wide `mainTabInstance` and `uploadingPicture`
 * let a picture or profile change reach the signed-in person's own profile as well.
 */
#include "src/accounts/UserProfileVC.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/ImageResize.hpp"
#include "kelbrin/LabelExtensions.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "kelbrin/Util.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "src/accounts/ProfileEditVCContainer.hpp"
#include "src/accounts/UserTableVC.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/api/UserService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/FollowLook.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/UserInfoCell.hpp"

namespace tavlin {

// The signed-in person's own profile in the main tab. `setUpForPerson` sets it when a screen opens
// without a person, and a session end or a reset clears it. `didPickProfileImage` and
// `profileEditVCDidSaveUserInfo` use it to update that screen as well as the one acting.
std::shared_ptr<UserProfileVC> UserProfileVC::mainTabInstance;

namespace {

// The signed-in person's new picture is on its way to the service (shared by every profile).
bool uploadingPicture = false;

// The previous person's own profile must not stay alive, nor hear updates, after a sign-out.
[[maybe_unused]] const bool kMainTabInstanceReleased =
    registerSessionEnd([] { UserProfileVC::mainTabInstance = nullptr; });
// A reset also drops the upload flag, so a later `changeProfileImage` or `didPickProfileImage` is
// not turned away by an upload from before the reset.
[[maybe_unused]] const bool kMainTabInstanceReset = kit::registerReset([] {
  UserProfileVC::mainTabInstance = nullptr;
  uploadingPicture = false;
});

// The fixed layout width in points, not the screen's. Each page is 375 wide, the pager's content
// is 3 × 375 = 1125, and each tab is 375 / 3 = 125.
constexpr double kWidth = 375;
// `applyDragVelocity` divides the velocity by 1000 before comparing, so 1.0 here means 1000 points
// per second.
constexpr double kCollapseVelocity = 1.0;  // thousands of points per second
// How far the list must be pulled down past its top (content offset below −10) before a fast
// downward drag expands the header.
constexpr double kExpandPullDistance = -10;
constexpr double kLayoutDuration = 0.3;
// With the 32-point size below, the switch's left edge is at 375 − 16 − 32 = 327.
constexpr double kStyleButtonTrailing = 16;
constexpr double kStyleButtonSize = 32;
// The band at the top of each item page that holds its grid/cards switch, so the switch lies
// on no picture.
constexpr double kStyleBandHeight = 40;
// A translucent black over the cover, so the white texts and buttons stay readable on any picture.
constexpr kit::Color kHeaderShade{0.0, 0.0, 0.0, 0.35};
// The header's ground where no picture covers it.
constexpr kit::Color kEmptyHeaderColor{0.30, 0.32, 0.38, 1};
// The side of the no-picture disc, both in the header and in the bitmap it is drawn into.
constexpr double kNoPictureSize = 104;
// The least room between the bar's buttons and the name for the empty header's disc to show.
constexpr double kNoPictureMargin = 12;
// The height of the menu and Edit buttons. `layoutForTabBarTop` also uses it to find where the bar
// ends when it places the disc.
constexpr double kBarButtonHeight = 40;

// A light disc with a head and shoulders, as the app's other places without a person's picture.
std::shared_ptr<kit::Image> noPictureImage() {
  // Drawn once, on the first call; every later caller gets the same image object.
  static const std::shared_ptr<kit::Image> image = [] {
    const double side = kNoPictureSize;
    kit::BitmapContext bitmap({side, side}, false, 2);
    auto& c = bitmap.context();
    c.setFillColor({0.86, 0.86, 0.88, 1});
    c.beginPath();
    c.addEllipse({0, 0, side, side});
    c.fillPath();
    // The shoulders run out at the disc's edge.
    c.beginPath();
    c.addEllipse({0, 0, side, side});
    c.clipToPath();
    c.setFillColor({0.62, 0.63, 0.67, 1});
    c.beginPath();
    // With a side of 104, the head is a 35.4-point circle whose top left is at about (34.3, 17.7).
    c.addEllipse({side * 0.33, side * 0.17, side * 0.34, side * 0.34});
    c.fillPath();
    c.beginPath();
    // The shoulders start at y ≈ 60.3 and would reach ≈ 135.2, past the disc's 104, so the clip
    // above cuts them along the disc's edge.
    c.addEllipse({side * 0.14, side * 0.58, side * 0.72, side * 0.72});
    c.fillPath();
    return bitmap.image();
  }();
  return image;
}

// An item page's cards or grid: the page below its switch's band.
kit::Rect itemViewFrame(const kit::View& page) {
  // Example: a 375 × 400 page gives {0, 40, 375, 360}. A page shorter than 40 gives a height of 0
  // rather than a negative one.
  const kit::Rect bounds = page.bounds();
  return {0, kStyleBandHeight, bounds.width(), std::max(0.0, bounds.height() - kStyleBandHeight)};
}

kit::Size screenSize() {
  return kit::Screen::main().bounds().size;
}
// Used as the base of the expanded header's height, of the tab pages' offsets and of the
// indicator's position.
double shorterSide() {
  return UIUtil::screenSide();
}
// Only `pageHeight` uses this.
double longerSide() {
  const auto size = screenSize();
  return std::max(size.width, size.height);
}

// False whenever either pointer is null, so a missing `currentUser` never counts as the profile's
// person. Two different objects with the same id count as the same person.
bool sameUser(const std::shared_ptr<User>& a, const std::shared_ptr<User>& b) {
  return a && b && a->id == b->id;
}

}  // namespace

// --- Views ---

std::shared_ptr<kit::Label> UserProfileVC::addLabel(kit::Rect frame,
                                                    double fontSize,
                                                    bool bold,
                                                    const char* id) {
  // A white label added straight to the root view. Its frame here is provisional;
  // `layoutForTabBarTop` sets the real one. A null `id` leaves the accessibility identifier unset.
  auto label = std::make_shared<kit::Label>();
  label->setFrame(frame);
  label->setFont(bold ? kit::Font::boldSystemFont(fontSize) : kit::Font::systemFont(fontSize));
  label->setTextColor(kit::Color::white());
  if (id)
    label->accessibilityIdentifier = id;
  view()->addSubview(label);
  return label;
}

void UserProfileVC::loadView() {
  // The root view takes the main screen's bounds; the pager below the tab bar fills whatever
  // height remains.
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
  // Pages first: the header and the bar lie over them.
  setUpPages();
  setUpHeader();
  setUpBarButtons();
  setUpNameAndCounts();
  setUpTabBar();
  // Added last, so the two style switches lie over the pages' top bands and over the tab bar.
  setUpStyleButtons();
}

// The pager with its three pages (information, dazzoed items, the person's lookbooks), each with the
// line it shows when empty.
void UserProfileVC::setUpPages() {
  kit::View& root = *view();
  pageScrollView_ = std::make_shared<kit::ScrollView>();
  // Paging makes each page stop whole. The content size and the pages' real frames come from
  // `layoutForTabBarTop`.
  pageScrollView_->isPagingEnabled = true;
  pageScrollView_->accessibilityIdentifier = kPagerIdentifier;
  root.addSubview(pageScrollView_);
  infoTableView_ = std::make_shared<kit::TableView>();
  infoTableView_->accessibilityIdentifier = kInfoTableIdentifier;
  dazzoedContainer_ = std::make_shared<kit::View>();
  folioContainer_ = std::make_shared<kit::View>();
  for (const auto& page : std::initializer_list<std::shared_ptr<kit::View>>{
           infoTableView_, dazzoedContainer_, folioContainer_})
    pageScrollView_->addSubview(page);
  // Provisional frames only: the layout later moves these pages to x = 375 and x = 750 and gives
  // them the pager's height.
  dazzoedContainer_->setFrame({0, 0, kWidth, 400});
  folioContainer_->setFrame({0, 0, kWidth, 400});
  // Each empty line is attached once here. Later, `loaded`, `failed`, `hide` and `rowsChanged`
  // decide whether it shows.
  dazzoedEmptyLine_.attach(*dazzoedContainer_, kNoDazzoedText, kDazzoedEmptyIdentifier);
  folioEmptyLine_.attach(*folioContainer_, kNoLookbooksText, kLookbooksEmptyIdentifier);
  infoEmptyLine_.attach(*infoTableView_, kNoInfoText, kInfoEmptyIdentifier);
}

// The cover picture under its shade, and the profile picture's buttons (the large one opens it).
void UserProfileVC::setUpHeader() {
  const auto self = sharedAs<UserProfileVC>();
  kit::View& root = *view();
  coverImageView_ = std::make_shared<kit::ImageView>();
  coverImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  coverImageView_->setClipsToBounds(true);
  // Where no picture covers the cover view, this colour is the header's ground.
  coverImageView_->setBackgroundColor(kEmptyHeaderColor);
  root.addSubview(coverImageView_);
  headerShade_ = std::make_shared<kit::View>();
  headerShade_->setBackgroundColor(kHeaderShade);
  headerShade_->setUserInteractionEnabled(false);
  root.addSubview(headerShade_);
  noPictureView_ = std::make_shared<kit::ImageView>(noPictureImage());
  noPictureView_->accessibilityIdentifier = kNoPictureIdentifier;
  noPictureView_->setUserInteractionEnabled(false);
  root.addSubview(noPictureView_);

  // The layout stretches this button over the whole header. `showProfilePicture` sets its alpha to
  // 0, so the cover view is what shows the picture, and a tap on it calls `changeProfileImage`.
  profileImageButton_ = std::make_shared<kit::Button>();
  profileImageButton_->addTarget(self, &UserProfileVC::profileImageButtonTapped,
                                 kit::ControlEvent::touchUpInside);
  root.addSubview(profileImageButton_);
  hiddenProfileImageButton_ = std::make_shared<kit::Button>();
  // A 36-point square with a corner radius of 18 comes out as a circle; it is the small picture in
  // the collapsed bar.
  hiddenProfileImageButton_->layer().cornerRadius = 18;
  hiddenProfileImageButton_->setClipsToBounds(true);
  root.addSubview(hiddenProfileImageButton_);
}

// Menu (or back) and Edit at the top.
void UserProfileVC::setUpBarButtons() {
  const auto self = sharedAs<UserProfileVC>();
  kit::View& root = *view();
  menuButton_ = std::make_shared<kit::Button>();
  // Starts as a menu button; `setUpForPerson` turns it into a back button on a profile opened for
  // a person.
  BarControls::showMenu(*menuButton_, BarInk::light);
  menuButton_->accessibilityIdentifier = kMenuButtonIdentifier;
  menuButton_->addTarget(self, &UserProfileVC::menuButtonTapped, kit::ControlEvent::touchUpInside);
  root.addSubview(menuButton_);
  editButton_ = std::make_shared<kit::Button>();
  editButton_->setTitle("Edit", kit::ControlState::normal);
  editButton_->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  editButton_->accessibilityIdentifier = kEditButtonIdentifier;
  editButton_->addTarget(self, &UserProfileVC::editButtonTapped, kit::ControlEvent::touchUpInside);
  root.addSubview(editButton_);
}

// The names, the verified badge, the post and follower counts and the follow button.
void UserProfileVC::setUpNameAndCounts() {
  const auto self = sharedAs<UserProfileVC>();
  kit::View& root = *view();
  // All of these get y = 0 here; `layoutForTabBarTop` places them relative to the header's bottom.
  designerNameLabel_ = addLabel({20, 0, 300, 30}, 24, true, kNameIdentifier);
  // The small name in the collapsed bar. It has no identifier, and `collapseHeader` fades it in
  // and out.
  hiddenDesignerNameLabel_ = addLabel({0, 0, 200, 36}, 17, true, nullptr);
  usernameLabel_ = addLabel({20, 0, 300, 20}, 15, false, kUsernameIdentifier);
  verifiedBadgeButton_ = std::make_shared<kit::Button>();
  // The badge's picture, or a tick in its place where the catalogue has none.
  if (kit::Image::isRegistered("icon_verified")) {
    verifiedBadgeButton_->setImage(kit::Image::named("icon_verified"), kit::ControlState::normal);
  } else {
    verifiedBadgeButton_->setTitle("\u2713", kit::ControlState::normal);
    verifiedBadgeButton_->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  }
  verifiedBadgeButton_->accessibilityLabel = "Verified";
  root.addSubview(verifiedBadgeButton_);
  postNumberLabel_ = addLabel({20, 0, 70, 22}, 17, true, kPostCountIdentifier);
  postsLabel_ = addLabel({20, 0, 70, 16}, 12, false, nullptr);
  postsLabel_->setText("POSTS");
  followerNumberLabel_ = addLabel({100, 0, 90, 22}, 17, true, kFollowerCountIdentifier);
  followersLabel_ = addLabel({100, 0, 90, 16}, 12, false, nullptr);
  followersLabel_->setText("FOLLOWERS");
  followButton_ = std::make_shared<RoundedButton>();
  followButton_->accessibilityIdentifier = kFollowButtonIdentifier;
  followButton_->addTarget(self, &UserProfileVC::followButtonTapped,
                           kit::ControlEvent::touchUpInside);
  root.addSubview(followButton_);
}

// The tab bar, its three buttons and indicator, and the tabs following the pages.
void UserProfileVC::setUpTabBar() {
  const auto self = sharedAs<UserProfileVC>();
  tabBarView_ = std::make_shared<kit::View>();
  tabBarView_->setBackgroundColor(kit::Color::white());
  tabBarView_->accessibilityIdentifier = kTabBarIdentifier;
  view()->addSubview(tabBarView_);
  const char* titles[] = {"INFO", "DAZZOED", "LOOKBOOKS"};
  // Each tab is 125 wide. The buttons are `kTabBarHeight − 2` tall, which leaves a 2-point strip
  // under them for the indicator.
  const double tabWidth = kWidth / 3;
  for (int tag = 0; tag < 3; ++tag) {
    auto button = std::make_shared<kit::Button>();
    button->setFrame({tag * tabWidth, 0, tabWidth, kTabBarHeight - 2});
    button->setTitle(titles[tag], kit::ControlState::normal);
    button->setTitleColor(kit::Color::lightGray(), kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::boldSystemFont(13));
    // The tag is the tab's index, which `tabBarButtonTapped`, `selectTabBarButton` and
    // `tabBarButton` rely on.
    button->setTag(tag);
    button->accessibilityIdentifier = std::string("UserProfileVC.tab") + std::to_string(tag);
    button->addTarget(self, &UserProfileVC::tabBarButtonTapped, kit::ControlEvent::touchUpInside);
    tabBarView_->addSubview(button);
    tabBarButtons_.push_back(button);
  }
  tabBarIndicator_ = std::make_shared<kit::View>(kit::Rect{0, kTabBarHeight - 2, tabWidth, 2});
  tabBarIndicator_->accessibilityIdentifier = kTabBarIndicatorIdentifier;
  tabBarView_->addSubview(tabBarIndicator_);
  // Every tap remembers its tab; another tab's tap loads that tab's list for a known person.
  tabFollower_.pages = pageScrollView_;
  tabFollower_.tabCount = static_cast<int>(tabBarButtons_.size());
  // A tap on the tab already shown marks it as tapped; `selectTabBarButton` and `setTabBarIndex`
  // check this before they show a style switch or collapse the header.
  tabFollower_.onCurrentTabTap = [this] { tappedTabBarIndex = tabBarIndex_; };
  tabFollower_.willScrollToTab = [this](int tab) { tabWillShow(tab); };
  // A tab's page offset is the tab number times `shorterSide()`; the second argument is ignored.
  tabFollower_.tabPageOffset = [](int tab, double) { return tab * shorterSide(); };
  // The value received becomes the indicator's left edge. It is stored so that
  // `layoutForTabBarTop` redraws the indicator in the same place.
  tabFollower_.moveIndicator = [this](double centre) {
    tabBarIndicatorCenter_ = centre;
    tabBarIndicator_->setFrame(
        {centre, kTabBarHeight - 2, kWidth / static_cast<double>(tabBarButtons_.size()), 2});
  };
  tabFollower_.selectTab = [this](int tab) { setTabBarIndex(tab); };
}

// The two hidden buttons that switch a deck's style, one per page of items.
void UserProfileVC::setUpStyleButtons() {
  const auto self = sharedAs<UserProfileVC>();
  kit::View& root = *view();
  // Both switches start hidden; `selectTabBarButton` shows one only while its tab is selected and
  // was the tapped one.
  auto makeStyleButton = [&](const char* id) {
    auto button = std::make_shared<kit::Button>();
    button->accessibilityIdentifier = id;
    button->setHidden(true);
    button->addTarget(self, &UserProfileVC::viewStyleButtonTapped,
                      kit::ControlEvent::touchUpInside);
    root.addSubview(button);
    return button;
  };
  dazzoedViewStyleButton_ = makeStyleButton("UserProfileVC.dazzoedStyle");
  folioViewStyleButton_ = makeStyleButton("UserProfileVC.folioStyle");
}

// The longer screen side minus the collapsed header, the status bar, the app's tab bar (0 when
// there is none) and 35. Example: with a longer side of 812, a collapsed top plus status bar of 88
// and a tab bar of 49, this gives 812 − 88 − 49 − 35 = 640.
double UserProfileVC::pageHeight() const {
  double tabBar = 0;
  if (auto tabs = tabBarController())
    tabBar = tabs->tabBar()->frame().size.height;
  return longerSide() - tabBarExpandTop - statusBarHeight - tabBar - 35;
}

// Places every view for the present top of the tab bar (expanded or collapsed).
void UserProfileVC::layoutForTabBarTop() {
  // `tabBarTop_` is the only state this reads for position: the header ends, and the tab bar
  // begins, at this y.
  const double top = tabBarTop_;
  // The top the header collapses to; `collapseHeader` and `isHeaderCollapsed` use the same sum.
  const double collapsedTop = tabBarExpandTop + statusBarHeight;
  coverImageView_->setFrame({0, 0, kWidth, top});
  headerShade_->setFrame({0, 0, kWidth, top});
  menuButton_->setFrame({4, statusBarHeight + 4, 44, kBarButtonHeight});
  editButton_->setFrame({kWidth - 68, statusBarHeight + 4, 60, kBarButtonHeight});
  hiddenProfileImageButton_->setFrame({70, statusBarHeight + 9, 36, 36});
  hiddenDesignerNameLabel_->setFrame({114, statusBarHeight + 9, 200, 36});
  // The expanded header's texts sit on the bottom of the picture and ride up with it.
  const double base = top - 110;
  // Example: with `top` = 355, `base` = 245; the name sits at 245, the username at 277, the
  // numbers at 305 and their words at 327.
  designerNameLabel_->setFrame({20, base, 290, 30});
  verifiedBadgeButton_->setFrame({312, base + 3, 24, 24});
  usernameLabel_->setFrame({20, base + 32, 300, 20});
  postNumberLabel_->setFrame({20, base + 60, 80, 22});
  postsLabel_->setFrame({20, base + 82, 80, 16});
  followerNumberLabel_->setFrame({110, base + 60, 100, 22});
  followersLabel_->setFrame({110, base + 82, 100, 16});
  // The header's follow box, of the one look, its middle on the counts' line.
  followButton_->setFrame({kWidth - 20 - FollowLook::kHeaderWidth,
                           base + 78 - FollowLook::kHeaderHeight / 2, FollowLook::kHeaderWidth,
                           FollowLook::kHeaderHeight});
  profileImageButton_->setFrame({0, 0, kWidth, top});
  // The empty header's disc sits midway between the bar's buttons and the name, and gives way
  // as the header collapses.
  const double barBottom = statusBarHeight + 4 + kBarButtonHeight;
  // Example: with a status bar of 44, `barBottom` is 92; with `base` = 245, the disc's top is (92
  // + 245 − 104) / 2 = 116.5.
  noPictureView_->setFrame({(kWidth - kNoPictureSize) / 2, (barBottom + base - kNoPictureSize) / 2,
                            kNoPictureSize, kNoPictureSize});
  // The disc needs 104 + 2 × 12 = 128 points. In the example, 245 − 92 = 153, so it shows. As the
  // header collapses, `base` shrinks below that and the disc's alpha drops to 0.
  const bool roomForDisc = base - barBottom >= kNoPictureSize + 2 * kNoPictureMargin;
  noPictureView_->setAlpha(roomForDisc ? 1 : 0);
  tabBarView_->setFrame({0, top, kWidth, kTabBarHeight});
  for (const auto& button : {dazzoedViewStyleButton_, folioViewStyleButton_}) {
    // Each switch sits in the 40-point band just under the tab bar: x = 327, y = top +
    // kTabBarHeight + 4.
    button->setFrame({kWidth - kStyleButtonTrailing - kStyleButtonSize,
                      top + kTabBarHeight + (kStyleBandHeight - kStyleButtonSize) / 2,
                      kStyleButtonSize, kStyleButtonSize});
  }
  const double pagerTop = top + kTabBarHeight;
  // The pager fills the rest of the root view below the tab bar. Its height is 0, not negative, if
  // the tab bar runs past the bottom.
  const double height = std::max(0.0, view()->bounds().size.height - pagerTop);
  pageScrollView_->setFrame({0, pagerTop, kWidth, height});
  pageScrollView_->setContentSize({kWidth * 3, height});
  infoTableView_->setFrame({0, 0, kWidth, height});
  const double itemHeight = std::max(height, pageHeight() - (top - collapsedTop));
  dazzoedContainer_->setFrame({kWidth, 0, kWidth, std::min(height, itemHeight)});
  folioContainer_->setFrame({2 * kWidth, 0, kWidth, std::min(height, itemHeight)});
  const double indicatorWidth = kWidth / 3;
  // The indicator keeps the x stored by the last tab change; only its frame is redone here.
  tabBarIndicator_->setFrame({tabBarIndicatorCenter_, kTabBarHeight - 2, indicatorWidth, 2});
  // The item views are refitted below their switch's band whenever their pages move.
  if (dazzoedDazzoableView_)
    dazzoedDazzoableView_->setFrame(itemViewFrame(*dazzoedContainer_));
  if (folioDazzoableView_)
    folioDazzoableView_->setFrame(itemViewFrame(*folioContainer_));
}

void UserProfileVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  // The picture fills each button and is cropped, not squeezed.
  for (const auto& button : {profileImageButton_, hiddenProfileImageButton_})
    button->imageView()->setContentMode(kit::ContentMode::scaleAspectFill);
  // Texts start empty; `refreshHeader` fills them once there is a person.
  designerNameLabel_->setText("");
  hiddenDesignerNameLabel_->setText("");
  usernameLabel_->setText("");
  // Must run first: it fixes `_user` and the button states that the following steps read.
  setUpForPerson();
  setUpTabsAndPager();
  setUpInfoTable();
  updateFollowButton();
  showProfilePicture();
  // Runs after `setUpTabsAndPager`, which gives `tabBarTop_` its expanded value.
  layoutForTabBarTop();
  connectCounts();
  refreshHeader();
  observeChanges();
}

// A profile opened for a person has a back button and a picture that does not open, and no edit
// button unless the person is the one signed in; without a person the screen is the signed-in
// person's own, in the main tab.
void UserProfileVC::setUpForPerson() {
  // Kept so the screen can register itself as `mainTabInstance` below.
  const auto self = sharedAs<UserProfileVC>();
  if (_user) {
    // Another person's profile loses its picture button's image and its Edit button. The signed-in
    // person's own profile opened this way keeps Edit.
    if (!sameUser(currentUser, _user)) {
      profileImageButton_->setImage(nullptr, kit::ControlState::normal);
      editButton_->setHidden(true);
    }
    liveInMainTab = false;
    // On any profile opened for a person, even one's own, the large picture does not open the
    // picker.
    profileImageButton_->setUserInteractionEnabled(false);
    BarControls::showBack(*menuButton_, BarInk::light);
  } else {
    liveInMainTab = true;
    mainTabInstance = self;
    // Without a person, the screen shows whoever is signed in at this moment; with nobody signed
    // in, `_user` stays null and most steps do nothing.
    _user = currentUser;
  }
}

// The tab bar's shadow, the first tab marked with its indicator under it from the first frame the
// window paints (a pushed screen shows at once, before it has appeared), the pager's delegate,
// and the header expanded.
void UserProfileVC::setUpTabsAndPager() {
  const auto self = sharedAs<UserProfileVC>();
  const double side = shorterSide();
  kelbrin::UIUtil::addShadowTo(*tabBarView_, std::nullopt, kelbrin::ShadowPosition::bottom, side, 4,
                               kit::Color::black());
  // The first tab gets the accent colour before the screen appears; the indicator is already at x
  // 0 from `setUpTabBar`.
  selectTabBarButton(tabBarButtons_.front());
  tabBarIndicator_->setBackgroundColor(accentColor);
  followButton_->setBackgroundColor(accentColor);
  // The cast goes through `TableViewDelegate`, so the pager gets the same `ScrollViewDelegate`
  // base as the info table; both report to `scrollViewDidScroll` and `scrollViewWillEndDragging`.
  pageScrollView_->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(
      std::static_pointer_cast<kit::TableViewDelegate>(self)));
  // The collapsed bar's small picture and name start invisible; `collapseHeader` fades them in.
  hiddenProfileImageButton_->setAlpha(0);
  hiddenDesignerNameLabel_->setAlpha(0);
  // The expanded top. Example: a side of 375 puts the tab bar at 355.
  tabBarTop_ = side - 20;
}

void UserProfileVC::setUpInfoTable() {
  const auto self = sharedAs<UserProfileVC>();
  infoTableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  infoTableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  infoTableView_->registerCell<UserInfoCell>(UserInfoCell::kReuseIdentifier);
  // Rows size to their text (a long bio grows its row), using 60 as the estimate.
  infoTableView_->rowHeight = kit::TableView::automaticDimension;
  infoTableView_->estimatedRowHeight = 60;
  infoTableView_->setTableFooterView(std::make_shared<kit::View>());
}

// The person's picture as the cover and in both picture buttons.
void UserProfileVC::showProfilePicture() {
  // Only the cover view shows the picture; the large button stays as a transparent tap area.
  profileImageButton_->setAlpha(0);
  // A null or empty address both count as no picture.
  const bool hasPicture = _user && _user->profileImageURL && !_user->profileImageURL->empty();
  noPictureView_->setHidden(hasPicture);
  if (!hasPicture)
    hiddenProfileImageButton_->setImage(noPictureImage(), kit::ControlState::normal);
  if (hasPicture) {
    auto& cache = kit::ImageCache::shared();
    cache.setImage(coverImageView_, _user->profileImageURL);
    cache.setImage(profileImageButton_, kit::ControlState::normal, _user->profileImageURL);
    cache.setImage(hiddenProfileImageButton_, kit::ControlState::normal, _user->profileImageURL);
  }
}

// A tap on a count or its word opens the posts or the followers.
void UserProfileVC::connectCounts() {
  const auto self = sharedAs<UserProfileVC>();
  // Each count has two tap areas, its number and its word, and both lead to the same screen: four
  // recognizers in all.
  const std::pair<std::shared_ptr<kit::Label>, void (UserProfileVC::*)(kit::TapGestureRecognizer&)>
      counts[] = {{postNumberLabel_, &UserProfileVC::postsLabelTapped},
                  {postsLabel_, &UserProfileVC::postsLabelTapped},
                  {followerNumberLabel_, &UserProfileVC::followersLabelTapped},
                  {followersLabel_, &UserProfileVC::followersLabelTapped}};
  for (const auto& [label, action] : counts) {
    // Labels take no touches by default, so a recognizer on them would never fire without this.
    label->setUserInteractionEnabled(true);
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(self, action);
    label->addGestureRecognizer(tap);
  }
}

// Follows, and lookbooks deleted, changed or added elsewhere.
void UserProfileVC::observeChanges() {
  auto& center = kit::NotificationCenter::defaultCenter();
  // Every observer is kept in a member, and its handler calls back into this screen.
  followObserver_ = center.addObserver(NotificationName::didUpdateFollowUser, nullptr,
                                       [this](const auto& n) { didUpdateFollowUser(n); });
  folioDeleteObserver_ = center.addObserver(NotificationName::didDeleteFolioItem, nullptr,
                                            [this](const auto& n) { didDeleteFolioItem(n); });
  folioUpdateObserver_ = center.addObserver(NotificationName::didUpdateFolioItem, nullptr,
                                            [this](const auto& n) { didUpdateFolioItem(n); });
  folioAddObserver_ = center.addObserver(NotificationName::didAddNewFolio, nullptr,
                                         [this](const auto& n) { didAddNewFolio(n); });
}

void UserProfileVC::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Counts and the follow state are asked for again on every appearance, since other screens
  // change them.
  reloadCounts();
  // After the first appearance, only a lookbook list that failed to load is asked for again.
  if (!firstAppearView_) {
    if (_user && folioEmptyLine_.hasFailed())
      requestFolioItems();
    return;
  }
  firstAppearView_ = false;
  // The views are built empty first; the replies to the two requests then rebuild them with the
  // items.
  buildDazzoedView();
  buildFolioView();
  if (_user) {
    requestDazzoedItems();
    requestFolioItems();
  }
}

// --- Header ---

void UserProfileVC::refreshHeader() {
  // Without a person, the header keeps its empty texts.
  if (!_user)
    return;
  showCounts();
  designerNameLabel_->setText(_user->fullName.value_or(""));
  hiddenDesignerNameLabel_->setText(_user->fullName.value_or(""));
  usernameLabel_->setText("@" + _user->username);
  verifiedBadgeButton_->setHidden(!_user->isVerified);
  followButton_->setSelected(_user->isFollowing);
  // Hidden (alpha 0) on one's own profile. With nobody signed in, `sameUser` is false and the
  // button shows.
  followButton_->setAlpha(sameUser(currentUser, _user) ? 0 : 1);
  fillInfoItems();
}

void UserProfileVC::showCounts() {
  postNumberLabel_->setText(kelbrin::Util::formatNumber(_user->numberOfPosts, 1000, true));
  followerNumberLabel_->setText(kelbrin::Util::formatNumber(_user->numberOfFollowers, 1000, true));
}

void UserProfileVC::reloadCounts() {
  // No request without a person or with an empty id.
  if (!_user || _user->id.empty())
    return;
  // The counts and the follow move on other screens (a post, a follow, a block); the latest
  // answer is the one shown.
  const auto request = ++countsRequest_;
  // The request number is captured. Example: appearances send requests 3 and 4; if 3 answers after
  // 4, `3 != countsRequest_` and its answer is dropped.
  UserService::getUserProfileWith(
      _user->id, std::nullopt,
      replies_.wrap([this, request, shown = _user](auto, auto, bool, std::shared_ptr<User> fresh) {
        // Also dropped: an empty answer, an answer for another id, or one that arrives after
        // `_user` was swapped for another object.
        if (request != countsRequest_ || !fresh || fresh->id != shown->id || shown != _user)
          return;
        _user->numberOfPosts = fresh->numberOfPosts;
        _user->numberOfFollowers = fresh->numberOfFollowers;
        // So does the follow: a block made elsewhere ends it.
        _user->isFollowing = fresh->isFollowing;
        showCounts();
        followButton_->setSelected(_user->isFollowing);
        updateFollowButton();
      }));
}

void UserProfileVC::fillInfoItems() {
  // Rebuilt from scratch on every refresh, so a field cleared in the editor disappears from the
  // table.
  infoItems.clear();
  if (_user) {
    // Only what the person has filled in: a bare icon reads as a broken row.
    const auto add = [&](const char* icon, const std::optional<std::string>& text) {
      // Only non-blank texts count: "   " or a lone newline adds no row. The order is always
      // website, location, about.
      if (text && !kit::Text::trimmingWhitespacesAndNewlines(*text).empty())
        infoItems.emplace_back(kit::Image::named(icon), text);
    };
    add(kWebsiteIconName, _user->mainURL);
    add(kLocationIconName, _user->location);
    add(kAboutIconName, _user->bio);
  }
  infoTableView_->reloadData();
  // With zero rows, the empty line shows.
  infoEmptyLine_.loaded(infoItems.size());
}

void UserProfileVC::updateFollowButton() {
  if (!_user)
    return;
  FollowLook::applyOnHeader(
      *followButton_, _user->isFollowing ? FollowLook::kFollowingTitle : FollowLook::kFollowTitle);
}

bool UserProfileVC::isHeaderCollapsed() const {
  // An exact comparison. This works because `collapseHeader` always stores exactly this sum or the
  // expanded value.
  return tabBarTop_ == tabBarExpandTop + statusBarHeight;
}

void UserProfileVC::collapseHeader(bool collapse) {
  // Dazzoed items are dazzoable only while the header is collapsed; this is set even when the top
  // does not move.
  if (dazzoedDazzoableView_)
    dazzoedDazzoableView_->isDazzoable = collapse;
  const double target = collapse ? tabBarExpandTop + statusBarHeight : shorterSide() - 20;
  // Already at the target: no animation and no fades.
  if (tabBarTop_ == target)
    return;
  tabBarTop_ = target;
  kit::View::animate(kLayoutDuration, [this] { layoutForTabBarTop(); });
  // Collapsing shows the small name and picture and hides the large name; expanding does the
  // reverse.
  kelbrin::UIUtil::hide(!collapse, *hiddenDesignerNameLabel_);
  kelbrin::UIUtil::hide(!collapse, *hiddenProfileImageButton_);
  kelbrin::UIUtil::hide(collapse, *designerNameLabel_);
}

void UserProfileVC::applyDragVelocity(double verticalVelocity, double contentOffsetY) {
  // Example: −1500 points/s gives −1.5 and collapses the header. +1200 with an offset of −15
  // expands it; with an offset of 0 nothing happens.
  const double v = verticalVelocity / 1000;
  if (v < -kCollapseVelocity)
    collapseHeader(true);
  else if (v > kCollapseVelocity && contentOffsetY < kExpandPullDistance)
    collapseHeader(false);
}

// --- Tabs and pager ---

std::shared_ptr<kit::Button> UserProfileVC::tabBarButton(int tag) const {
  // Tags outside 0…2 give null rather than an out-of-range access.
  return tag >= 0 && tag < static_cast<int>(tabBarButtons_.size())
             ? tabBarButtons_.at(static_cast<std::size_t>(tag))
             : nullptr;
}

void UserProfileVC::selectTabBarButton(const std::shared_ptr<kit::Button>& button) {
  // Recoloured even when the same button is passed again, so the selected tab always ends up in
  // the accent colour.
  if (selectedTabBarButton_)
    selectedTabBarButton_->setTitleColor(kit::Color::lightGray(), kit::ControlState::normal);
  button->setTitleColor(accentColor, kit::ControlState::normal);
  // Re-selecting the same button leaves the style switches as they are.
  if (button == selectedTabBarButton_)
    return;
  selectedTabBarButton_ = button;
  const int tag = button->tag();
  // The lookbook switch shows only on tab 2 and only when tab 2 was the tapped one.
  folioViewStyleButton_->setHidden(!(tag == 2 && tappedTabBarIndex == 2));
  // Showing the dazzoed switch also puts that view back to the grid.
  if (tag == 1 && tappedTabBarIndex == 1) {
    dazzoedViewStyleButton_->setHidden(false);
    if (dazzoedDazzoableView_)
      setViewStyle(dazzoedDazzoableView_, dazzoedViewStyleButton_, ViewStyle::collectionView);
  } else {
    dazzoedViewStyleButton_->setHidden(true);
  }
}

void UserProfileVC::tabBarButtonTapped(kit::Button& sender) {
  // `tabFollower_` compares the tapped tag with the current index: the same tab calls
  // `onCurrentTabTap`, another one scrolls the pager.
  tabFollower_.tabTapped(sender.tag(), tabBarIndex_);
}

void UserProfileVC::scrollViewDidScroll(kit::ScrollView& scrollView) {
  tabFollower_.scrolled(scrollView);
}

void UserProfileVC::tabWillShow(int tab) {
  // Recorded before any request. The dazzoed list is asked for on every visit; the lookbooks only
  // while there are none.
  tappedTabBarIndex = tab;
  if (!_user)
    return;
  if (tab == 1)
    requestDazzoedItems();
  else if (tab == 2 && folioItems.empty())
    requestFolioItems();
}

void UserProfileVC::setTabBarIndex(int index) {
  // The same index, or one out of range, changes nothing.
  if (index == tabBarIndex_ || index < 0 || index >= static_cast<int>(tabBarButtons_.size()))
    return;
  tabBarIndex_ = index;
  const auto& itemView = index == 1   ? dazzoedDazzoableView_
                         : index == 2 ? folioDazzoableView_
                                      : nullptr;
  // Arriving on a tapped tab whose items are shown as cards collapses the header.
  if (itemView && tappedTabBarIndex == index && itemView->viewStyle == ViewStyle::swipeView)
    collapseHeader(true);
  selectTabBarButton(tabBarButtons_.at(static_cast<std::size_t>(index)));
  // Example: with a side of 375 and index 2, the indicator starts at 375 / 3 × 2 = 250.
  tabBarIndicatorCenter_ = shorterSide() / static_cast<double>(tabBarButtons_.size()) * index;
  tabBarIndicator_->setFrame({tabBarIndicatorCenter_, kTabBarHeight - 2,
                              kWidth / static_cast<double>(tabBarButtons_.size()), 2});
}

void UserProfileVC::scrollViewWillEndDragging(kit::ScrollView& scrollView,
                                              kit::Point,
                                              kit::Point&) {
  // The pager's sideways drags never move the header; only other scroll views reporting here, such
  // as the info table, do.
  if (&scrollView == pageScrollView_.get())
    return;
  // The velocity is measured in the root view and the offset is the scroll view's own, so a fast
  // upward flick collapses the header.
  applyDragVelocity(scrollView.panGestureRecognizer()->velocity(view().get()).y,
                    scrollView.contentOffset().y);
}

void UserProfileVC::dazzoableViewWillEndDragging(DazzoableView& itemView, kit::Point, kit::Point&) {
  // Without a collection view, the drag leaves the header alone.
  const auto& grid = itemView.collectionView();
  if (!grid)
    return;
  applyDragVelocity(grid->panGestureRecognizer()->velocity(grid.get()).y, grid->contentOffset().y);
}

// --- Item views ---

void UserProfileVC::setViewStyle(const std::shared_ptr<DazzoableView>& itemView,
                                 const std::shared_ptr<kit::Button>& button,
                                 ViewStyle style) {
  itemView->viewStyle = style;
  itemView->applyViewStyle();
  // The switch's band continues the ground of the grid or the cards below it.
  const auto& page = button == dazzoedViewStyleButton_ ? dazzoedContainer_ : folioContainer_;
  // The band takes the grid's ground in grid style and the card container's in card style.
  const auto& ground = style == ViewStyle::collectionView
                           ? std::static_pointer_cast<kit::View>(itemView->collectionView())
                           : itemView->swipeContainer();
  // White when that view is missing or has no colour of its own.
  page->setBackgroundColor(ground && ground->backgroundColor() ? *ground->backgroundColor()
                                                               : kit::Color::white());
  // The switch shows "icon_stack_dark" while the grid is up and "grid_dark" while the cards are.
  button->setImage(
      kit::Image::named(style == ViewStyle::collectionView ? "icon_stack_dark" : "grid_dark"),
      kit::ControlState::normal);
}

void UserProfileVC::buildDazzoedView() {
  // Built once; the rebuild methods clear the pointer first so this runs again.
  if (dazzoedDazzoableView_)
    return;
  auto itemView =
      DazzoableView::fromNib(dazzoedItems, std::nullopt, itemViewFrame(*dazzoedContainer_));
  // Dazzoed items show two title lines; lookbooks show one.
  itemView->numberOfTitleLabel = 2;
  dazzoedDazzoableView_ = itemView;
  setViewStyle(itemView, dazzoedViewStyleButton_, ViewStyle::collectionView);
  itemView->setDelegate(sharedAs<UserProfileVC>());
  // A view built while the header is collapsed starts dazzoable, matching `collapseHeader`.
  itemView->isDazzoable = isHeaderCollapsed();
  dazzoedContainer_->addSubview(itemView);
  // The empty line follows the item count the view was built with.
  dazzoedEmptyLine_.rowsChanged(dazzoedItems.size());
}

void UserProfileVC::buildFolioView() {
  if (folioDazzoableView_)
    return;
  auto itemView =
      DazzoableView::fromNib(folioViewItems_, std::nullopt, itemViewFrame(*folioContainer_));
  itemView->numberOfTitleLabel = 1;
  folioDazzoableView_ = itemView;
  setViewStyle(itemView, folioViewStyleButton_, ViewStyle::collectionView);
  itemView->setDelegate(sharedAs<UserProfileVC>());
  folioContainer_->addSubview(itemView);
  folioEmptyLine_.rowsChanged(folioViewItems_.size());
}

void UserProfileVC::rebuildDazzoedView() {
  // The old view leaves the page before the new one is built. The new one starts in grid style, so
  // a rebuild resets cards to grid.
  if (dazzoedDazzoableView_)
    dazzoedDazzoableView_->removeFromSuperview();
  dazzoedDazzoableView_ = nullptr;
  buildDazzoedView();
}

void UserProfileVC::rebuildFolioView() {
  if (folioDazzoableView_)
    folioDazzoableView_->removeFromSuperview();
  folioDazzoableView_ = nullptr;
  buildFolioView();
}

void UserProfileVC::refreshFolioView() {
  // The view's list is copied anew from `folioItems` on every change.
  folioViewItems_.assign(folioItems.begin(), folioItems.end());
  folioEmptyLine_.rowsChanged(folioViewItems_.size());
  if (!folioDazzoableView_)
    return;
  folioDazzoableView_->clothItems = folioViewItems_;
  // Reloads at the current top item, so the cards stay where the person was.
  folioDazzoableView_->reload(folioDazzoableView_->topItemIndex());
  if (const auto& grid = folioDazzoableView_->collectionView())
    grid->reloadData();
}

void UserProfileVC::requestDazzoedItems() {
  // There is no guard against parallel requests: each answer replaces the list and rebuilds the
  // view. Callers check `_user` first, as this dereferences it.
  ClothItemService::getDazzoedItemList(_user->id, replies_.wrap([this](auto result) {
    dazzoedItems = std::move(result.items);
    rebuildDazzoedView();
    dazzoedEmptyLine_.loaded(dazzoedItems.size());
  }));
}

void UserProfileVC::requestFolioItems() {
  // The first appearance asks, and so does the tab while it has none: once at a time.
  if (loadingFolios_)
    return;
  // Cleared in the reply, whether it succeeds or fails.
  loadingFolios_ = true;
  // The empty line stays hidden while the request is out, so "no lookbooks" does not flash before
  // the answer.
  folioEmptyLine_.hide();
  FolioItemService::getUserFolioList(
      _user->id, "0",
      replies_.wrap([this](auto, auto, bool success, FolioItemService::FolioList folios) {
        loadingFolios_ = false;
        // An empty answer leaves the previous list and view in place.
        if (!folios.empty()) {
          folioItems = std::move(folios);
          folioViewItems_.assign(folioItems.begin(), folioItems.end());
          rebuildFolioView();
        }
        // A refused or failed question says so rather than that the person has no lookbooks;
        // the next appearance asks again.
        if (!success && folioViewItems_.empty())
          folioEmptyLine_.failed(kLookbooksFailureText);
        else
          folioEmptyLine_.loaded(folioViewItems_.size());
      }));
}

void UserProfileVC::viewStyleButtonTapped(kit::Button& sender) {
  // The sender is recognised by address, so each switch acts only on its own page.
  const bool dazzoed = &sender == dazzoedViewStyleButton_.get();
  const auto& itemView = dazzoed ? dazzoedDazzoableView_ : folioDazzoableView_;
  const auto& button = dazzoed ? dazzoedViewStyleButton_ : folioViewStyleButton_;
  if (!itemView)
    return;
  // Cards go back to the grid. Switching to cards also collapses the header, to give them room.
  if (itemView->viewStyle == ViewStyle::swipeView) {
    setViewStyle(itemView, button, ViewStyle::collectionView);
  } else {
    setViewStyle(itemView, button, ViewStyle::swipeView);
    collapseHeader(true);
  }
}

void UserProfileVC::noMoreItemViewDidTapExploreNow(NoMoreItemView&) {
  // Closes any keyboard before leaving.
  view()->endEditing(true);
  goBack(*this, true);
}

// --- Info table ---

int UserProfileVC::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(infoItems.size());
}

std::shared_ptr<kit::TableViewCell> UserProfileVC::cellForRowAt(kit::TableView& table,
                                                                const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<UserInfoCell>(
      table.dequeueReusableCell(UserInfoCell::kReuseIdentifier));
  // A plain empty cell is returned when the cell is the wrong type or the row is out of range, so
  // the table never gets null.
  if (!cell || path.row < 0 || path.row >= static_cast<int>(infoItems.size()))
    return std::make_shared<kit::TableViewCell>();
  const auto& [icon, text] = infoItems.at(static_cast<std::size_t>(path.row));
  // The plain text is turned into HTML for the cell; a missing text becomes "".
  cell->configure(icon, UserInfoCell::htmlForPlainText(text.value_or("")), nullptr);
  return cell;
}

void UserProfileVC::didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) {
  table.deselectRow(path, true);
}

// --- Counts ---

bool UserProfileVC::tapHitsText(kit::TapGestureRecognizer& recognizer) const {
  // Only finished taps on the label's text count, and only when there is a person, so a tap on a
  // label's empty space does nothing.
  if (recognizer.state() != kit::GestureRecognizer::State::ended || !_user)
    return false;
  auto label = std::dynamic_pointer_cast<kit::Label>(recognizer.view());
  return label && kelbrin::textAreaContains(*label, recognizer.location(label.get()), true);
}

void UserProfileVC::postsLabelTapped(kit::TapGestureRecognizer& recognizer) {
  if (!tapHitsText(recognizer))
    return;
  // If the factory is unset, or gives no screen, the tap does nothing.
  const auto& make = Screens::shared().makeUserPostTableVC;
  if (auto posts = make ? make(_user->id) : nullptr)
    pushOrPresent(*this, std::move(posts), true);
}

void UserProfileVC::followersLabelTapped(kit::TapGestureRecognizer& recognizer) {
  if (!tapHitsText(recognizer))
    return;
  pushOrPresent(*this, std::make_shared<UserTableVC>(UserTableType::userFollowers(_user->id)),
                true);
}

// --- Follow, menu, edit ---

void UserProfileVC::showNotSignedIn() {
  kelbrin::AlertStore::okayAlertWithTitle(kNotSignedInTitle, kNotSignedInMessage, this);
}

void UserProfileVC::followButtonTapped(kit::Button&) {
  // With nobody signed in, an alert replaces the follow.
  if (!currentUser) {
    showNotSignedIn();
    return;
  }
  if (_user)
    UIUtil::toggleFollow(_user, followButton_, sharedAs<UserProfileVC>());
}

void UserProfileVC::menuButtonTapped(kit::Button&) {
  view()->endEditing(true);
  // Only the main-tab profile opens the drawer. The walk goes from the presenting controller up
  // through its parents to the first drawer, opens its left side only if no side is open, and
  // stops there. Every profile then goes back.
  if (liveInMainTab) {
    // The presented profile sits over the drawer: open its menu, then close the profile.
    for (auto holder = presentingViewController(); holder; holder = holder->parent())
      if (auto drawer = std::dynamic_pointer_cast<kit::DrawerController>(holder)) {
        if (drawer->openedSide() == kit::DrawerSide::none)
          drawer->open(kit::DrawerSide::left, true);
        break;
      }
  }
  goBack(*this, true);
}

void UserProfileVC::editButtonTapped(kit::Button&) {
  auto sheet = kit::AlertController::make(std::nullopt, std::nullopt,
                                          kit::AlertControllerStyle::actionSheet);
  // Held weakly, so the sheet's actions do nothing once the screen is gone.
  std::weak_ptr<UserProfileVC> weak = sharedAs<UserProfileVC>();
  sheet->addAction(std::make_shared<kit::AlertAction>(
      "Change Profile Image", kit::AlertActionStyle::default_, [weak](kit::AlertAction&) {
        if (auto screen = weak.lock())
          screen->changeProfileImage();
      }));
  sheet->addAction(std::make_shared<kit::AlertAction>(
      "Edit Profile Info", kit::AlertActionStyle::default_, [weak](kit::AlertAction&) {
        if (auto screen = weak.lock())
          screen->presentEditor();
      }));
  sheet->addAction(std::make_shared<kit::AlertAction>("Cancel", kit::AlertActionStyle::cancel));
  present(sheet, true);
}

void UserProfileVC::profileImageButtonTapped(kit::Button&) {
  changeProfileImage();
}

void UserProfileVC::changeProfileImage() {
  view()->endEditing(true);
  if (!currentUser) {
    showNotSignedIn();
    return;
  }
  // Because the flag is file-wide, one upload at a time holds across every open profile.
  if (uploadingPicture) {
    kelbrin::Log::log("the last picture is still uploading", kelbrin::Log::Level::trace,
                      "profileImageButtonTapped(_:)");
    return;
  }
  auto picker = kit::MediaPicker::make(pictureConfiguration());
  std::weak_ptr<UserProfileVC> weak = sharedAs<UserProfileVC>();
  std::weak_ptr<kit::MediaPicker> weakPicker = picker;
  // Only a single picked photo counts; anything else leaves `photo` null, but the picker is still
  // dismissed.
  picker->didFinishPicking([weak, weakPicker](std::vector<kit::MediaPickerItem> items, bool) {
    std::shared_ptr<kit::Image> photo;
    if (items.size() == 1 && items.front().kind == kit::MediaPickerItem::Kind::photo)
      photo = items.front().image;
    if (auto screen = weak.lock(); screen && photo)
      screen->didPickProfileImage(photo);
    // The upload goes on without the picker.
    if (auto shown = weakPicker.lock())
      shown->dismiss(true);
  });
  picker->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  present(picker, true);
}

bool UserProfileVC::isUploadingPicture() {
  return uploadingPicture;
}

// The picker starts in the library, offers only photos, takes only square images and shows no
// filters.
kit::MediaPickerConfiguration UserProfileVC::pictureConfiguration() {
  kit::MediaPickerConfiguration configuration;
  configuration.startOnScreen = kit::MediaPickerConfiguration::Screen::library;
  configuration.showsPhotoFilters = false;
  configuration.filters.clear();
  configuration.libraryMediaType = kit::MediaPickerConfiguration::Media::photos;
  configuration.onlySquareImagesFromLibrary = true;
  return configuration;
}

void UserProfileVC::showPicture(const std::shared_ptr<kit::Image>& image) {
  coverImageView_->setImage(image);
  profileImageButton_->setImage(image, kit::ControlState::normal);
  // A null image puts the disc back in the small button and shows the header's disc again.
  hiddenProfileImageButton_->setImage(image ? image : noPictureImage(), kit::ControlState::normal);
  noPictureView_->setHidden(image != nullptr);
}

void UserProfileVC::didPickProfileImage(const std::shared_ptr<kit::Image>& photo) {
  // Also checked here, because the picker's answer can arrive after another screen started an
  // upload.
  if (!photo || uploadingPicture)
    return;
  auto image = photo;
  const double width = photo->size().width;
  // Only photos wider than `kMaxPictureWidth` shrink, keeping their proportions. Example: one
  // twice that width gets scale 0.5 and both sides halved. A width of 1 or less is left alone.
  if (width > 1) {
    const double scale = std::min(kMaxPictureWidth / width, 1.0);
    if (scale < 1) {
      // If resizing fails, the full-size photo is uploaded.
      if (auto scaled = kelbrin::resize(*photo, {width * scale, photo->size().height * scale},
                                        kit::ContentMode::scaleToFill))
        image = scaled;
    }
  }
  // The pictures shown now are kept, so a failed upload can put them back on both screens.
  const auto before = coverImageView_->image();
  auto other = mainTabInstance && mainTabInstance.get() != this ? mainTabInstance : nullptr;
  const auto otherBefore = other ? other->coverImageView_->image() : nullptr;
  // The new picture shows at once, before the service answers.
  showPicture(image);
  if (other)
    other->showPicture(image);
  if (!currentUser)
    return;
  // The id is captured, so the answer updates only the person who started the upload.
  const std::string userID = currentUser->id;
  std::weak_ptr<UserProfileVC> weak = sharedAs<UserProfileVC>();
  std::weak_ptr<UserProfileVC> weakOther = other;
  uploadingPicture = true;
  UserService::uploadImageWith(
      userID, "profile_pic", image, UserService::ImageUploadEndpoint::updateProfilePic,
      [weak, weakOther, before, otherBefore, userID](std::optional<std::string> imageURL) {
        // Cleared on every answer, so a failed upload never blocks the next one.
        uploadingPicture = false;
        // On success for the same signed-in person, the address is stored.
        if (imageURL && currentUser && currentUser->id == userID) {
          currentUser->profileImageURL = *imageURL;
          // The new picture's address survives a restart.
          saveCurrentUser(currentUser);
          return;
        }
        // A success that arrives after the person changed stores nothing and restores nothing.
        if (imageURL)
          return;
        // Not taken: the picture shown before comes back.
        if (auto screen = weak.lock())
          screen->showPicture(before);
        if (auto screen = weakOther.lock())
          screen->showPicture(otherBefore);
      });
}

void UserProfileVC::presentEditor() {
  if (!currentUser) {
    showNotSignedIn();
    return;
  }
  auto editor = std::make_shared<ProfileEditVCContainer>();
  editor->user = currentUser;
  // This screen receives the editor's save through `profileEditVCDidSaveUserInfo`.
  editor->delegate = std::static_pointer_cast<ProfileEditVCDelegate>(sharedAs<UserProfileVC>());
  editor->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  present(editor, true);
}

void UserProfileVC::profileEditVCDidSaveUserInfo(ProfileEditVC& editor) {
  // Both this screen and the main-tab profile, if it is another screen, take the saved fields and
  // refresh their headers.
  const auto saved = editor.user();
  std::vector<UserProfileVC*> screens{this};
  if (mainTabInstance && mainTabInstance.get() != this)
    screens.push_back(mainTabInstance.get());
  for (auto* screen : screens) {
    if (saved)
      screen->takeSavedProfile(*saved);
    // The header is redrawn even when the editor returns no user.
    screen->refreshHeader();
  }
}

void UserProfileVC::takeSavedProfile(const User& saved) {
  // Nothing is copied when there is no person, when `_user` is the saved object itself, or when it
  // is another person.
  if (!_user || _user.get() == &saved || _user->id != saved.id)
    return;
  // Only the text fields are copied; the picture, counts and follow state stay as they are.
  _user->username = saved.username;
  _user->fullName = saved.fullName;
  _user->mainURL = saved.mainURL;
  _user->bio = saved.bio;
  _user->location = saved.location;
  _user->fbURL = saved.fbURL;
  _user->igURL = saved.igURL;
  _user->twitterURL = saved.twitterURL;
}

// --- Notifications ---

void UserProfileVC::didUpdateFollowUser(const kit::Notification& notification) {
  static constexpr char label[] = "didUpdateFollowUser(_:)";
  // The follow changed on another screen arrives as the notification's user.
  auto posted = notification.userInfoObject<User>(UserInfoKey::kUser);
  if (!posted) {
    kelbrin::Log::log("no updated user...", kelbrin::Log::Level::warning, label);
    return;
  }
  if (!_user) {
    kelbrin::Log::log("profile user is nil...", kelbrin::Log::Level::warning, label);
    return;
  }
  // A follow change for anyone else is ignored.
  if (posted->id != _user->id)
    return;
  _user->isFollowing = posted->isFollowing;
  updateFollowButton();
  // The service counts the person's followers anew.
  reloadCounts();
}

void UserProfileVC::didAddNewFolio(const kit::Notification& notification) {
  auto folio = notification.userInfoObject<FolioItem>(UserInfoKey::kFolioItem);
  if (!folio)
    return;
  // A lookbook already listed by id is not added twice; a new one goes to the end.
  const bool listed = std::any_of(folioItems.begin(), folioItems.end(),
                                  [&](const auto& item) { return item->id == folio->id; });
  if (listed)
    return;
  folioItems.push_back(folio);
  refreshFolioView();
}

void UserProfileVC::didUpdateFolioItem(const kit::Notification& notification) {
  auto folio = notification.userInfoObject<FolioItem>(UserInfoKey::kFolioItem);
  if (!folio)
    return;
  // Only a known lookbook triggers a redraw from `folioItems`; the posted object itself is not
  // stored in the list.
  if (std::any_of(folioItems.begin(), folioItems.end(),
                  [&](const auto& item) { return item->id == folio->id; }))
    refreshFolioView();
}

void UserProfileVC::didDeleteFolioItem(const kit::Notification& notification) {
  auto folio = notification.userInfoObject<FolioItem>(UserInfoKey::kFolioItem);
  if (!folio)
    return;
  // Only the first lookbook with that id is removed; an unknown id changes nothing.
  auto found = std::find_if(folioItems.begin(), folioItems.end(),
                            [&](const auto& item) { return item->id == folio->id; });
  if (found == folioItems.end())
    return;
  folioItems.erase(found);
  refreshFolioView();
}

}  // namespace tavlin
