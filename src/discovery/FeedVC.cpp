// The home screen's frame: the title bar with its menu and search buttons, the women's and men's
// tab strip over the pager, the layout of the whole and the screen's appearance, and the global
// through which the post composer reaches the screen. Its other parts: the content requests and
// the loading cover (FeedVCLoading), the pages' sections (FeedVCSections), their header media
// (FeedVCHeader), the vote carousels and category slides (FeedVCVotes) and the posts table
// (FeedVCPosts).

#include "src/discovery/FeedVC.hpp"

#include <algorithm>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/posts/PostRowActions.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

// Set to the screen itself in viewDidLoad; the function registered with kit::registerReset empties
// it.
std::shared_ptr<FeedVC> currentFeedVC;

namespace {

// The bool exists only so the registration runs during static initialization.
const bool currentFeedVCResetRegistered = kit::registerReset([] { currentFeedVC.reset(); });

constexpr double kFeedVCTitleHeight = 44;
constexpr double kTabBarHeight = 44;
constexpr double kFeedVCIndicatorHeight = 2;
constexpr double kShadowHeight = 4;
constexpr double kTabTitleFontSize = 14;
constexpr char kTabTitleFontName[] = "AvenirNext-DemiBold";
constexpr char kFeedVCTitleFontName[] = "AvenirNext-DemiBold";
constexpr double kFeedVCTitleFontSize = 17;
// Indexed by page: 0 is the women's page, 1 the men's.
constexpr std::array<const char*, 2> kPageTitles{"WOMEN", "MEN"};
constexpr double kAddPostFontSize = 28;
constexpr kit::Size kPointRightSize{40, 24};
constexpr double kOverlayFade = 0.3;

}  // namespace

FeedVC::~FeedVC() {
  kelbrin::Log::log("FeedVC", kelbrin::Log::Level::trace, "dispose");
}

void FeedVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  // Set before any subview is built, so code reached during the build steps can already find the
  // screen.
  currentFeedVC = sharedAs<FeedVC>();
  auto root = view();
  root->accessibilityIdentifier = kViewIdentifier;
  root->setBackgroundColor(kit::Color::white());
  // Order matters: the home scroll must exist before the posts table, pages, tab bar and cover are
  // added to it; the cover comes after the pages so it lies over them; the overlay comes after the
  // title bar because it hides the add-post button; requests go out only once every view they fill
  // exists.
  buildTitleBar();
  buildHomeScroll();
  buildPostsTable();
  buildPages();
  buildTabBar();
  buildLoadingCover();
  buildFirstUseOverlay();
  sendContentRequests();
  observeNotifications();
}

// The title with the menu, search and add-post buttons.
void FeedVC::buildTitleBar() {
  auto root = view();
  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->accessibilityIdentifier = kTitleIdentifier;
  titleLabel_->setText("Feed");
  titleLabel_->setTextColor(navigationTitleColor());
  titleLabel_->setFont(kit::Font::namedOrSystem(kFeedVCTitleFontName, kFeedVCTitleFontSize));
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  root->addSubview(titleLabel_);
  const auto self = sharedAs<FeedVC>();
  // Builds one title-bar button with the shared title color and font and adds it to the root view.
  const auto barButton = [&](const char* identifier, const char* title) {
    auto button = std::make_shared<kit::Button>();
    button->accessibilityIdentifier = identifier;
    button->setTitle(std::string(title), kit::ControlState::normal);
    button->setTitleColor(navigationTitleColor(), kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::namedOrSystem(kTabTitleFontName, kTabTitleFontSize));
    root->addSubview(button);
    return button;
  };
  menuButton_ = barButton(kMenuButtonIdentifier, "");
  BarControls::showMenu(*menuButton_);
  menuButton_->addTarget(self, &FeedVC::menuButtonTapped, kit::ControlEvent::touchUpInside);
  searchButton_ = barButton(kSearchButtonIdentifier, "Search");
  searchButton_->addTarget(self, &FeedVC::searchButtonTapped, kit::ControlEvent::touchUpInside);
  // Held, the search button opens the home search.
  auto homeSearch = std::make_shared<kit::LongPressGestureRecognizer>();
  homeSearch->addTarget(self, &FeedVC::searchButtonLongPressed);
  searchButton_->addGestureRecognizer(homeSearch);
  addPostButton_ = barButton(kAddPostIdentifier, "+");
  addPostButton_->titleLabel()->setFont(kit::Font::systemFont(kAddPostFontSize));
  addPostButton_->addTarget(self, &FeedVC::addPostButtonTapped, kit::ControlEvent::touchUpInside);
}

// Under the title bar, the posts, the tab bar and the pages scroll up together.
void FeedVC::buildHomeScroll() {
  homeScroll_ = std::make_shared<kit::ScrollView>();
  homeScroll_->accessibilityIdentifier = kHomeScrollIdentifier;
  // Without bouncing, the offset stays between 0 and the maximum that updatePagesScrolling
  // compares against.
  homeScroll_->bounces = false;
  homeScroll_->showsHorizontalScrollIndicator = false;
  // The screen is the delegate of several scroll views; scrollViewDidScroll tells them apart by
  // address.
  homeScroll_->setDelegate(
      std::static_pointer_cast<kit::CollectionViewDelegate>(sharedAs<FeedVC>()));
  view()->addSubview(homeScroll_);
}

// The cover over the pages until the content that gates the first display is in.
void FeedVC::buildLoadingCover() {
  loadingContainer_ = std::make_shared<kit::View>();
  loadingContainer_->accessibilityIdentifier = kLoadingCoverIdentifier;
  loadingContainer_->setBackgroundColor(kit::Color::white());
  loadingIndicator_ = std::make_shared<kit::ActivityIndicatorView>();
  loadingContainer_->addSubview(loadingIndicator_);
  // Inside the home scroll, so it scrolls with the pages it covers.
  homeScroll_->addSubview(loadingContainer_);
  loadingContainer_->setAlpha(1);
  loadingIndicator_->startAnimating();
  failureLine_.attach(*loadingContainer_, "", kFailureIdentifier);
}

// The first-use overlay: a dimmed cover whose pointer shows the add-post button. Both are hidden.
void FeedVC::buildFirstUseOverlay() {
  const auto self = sharedAs<FeedVC>();
  newVrellJourneyOverlay_ = std::make_shared<kit::View>();
  newVrellJourneyOverlay_->accessibilityIdentifier = kJourneyOverlayIdentifier;
  // Black at 70% opacity dims the whole screen behind the pointer.
  newVrellJourneyOverlay_->setBackgroundColor(kit::Color::black().withAlphaComponent(0.7));
  BarControls::registerPictures();
  pointRightImage_ = std::make_shared<kit::ImageView>(kit::Image::named(BarControls::kPointerName));
  pointRightImage_->accessibilityIdentifier = kPointRightIdentifier;
  pointRightImage_->setContentMode(kit::ContentMode::right);
  pointRightImage_->setTintColor(kit::Color::white());
  newVrellJourneyOverlay_->addSubview(pointRightImage_);
  auto overlayTap = std::make_shared<kit::TapGestureRecognizer>();
  overlayTap->closesOverlay = true;  // the hint goes on Escape as on a tap
  overlayTap->addTarget(self, &FeedVC::newVrellJourneyOverlayTapped);
  newVrellJourneyOverlay_->addGestureRecognizer(overlayTap);
  view()->addSubview(newVrellJourneyOverlay_);
  // The add-post button stays invisible until something raises its alpha again.
  addPostButton_->setAlpha(0);
  newVrellJourneyOverlay_->setAlpha(0);
}

// The posts' deletions, edits and likes, and the app going to and from the background.
void FeedVC::observeNotifications() {
  auto& center = kit::NotificationCenter::defaultCenter();
  // Each observer token is kept in observers_ for the screen's lifetime; every handler is passed
  // through replies_.wrap.
  observers_.push_back(
      center.addObserver(NotificationName::didDeletePost, nullptr,
                         replies_.wrap([this](const kit::Notification& n) { didDeletePost(n); })));
  observers_.push_back(center.addObserver(
      NotificationName::didDeleteFolioItem, nullptr,
      replies_.wrap([this](const kit::Notification& n) { didDeleteFolioItem(n); })));
  observers_.push_back(
      center.addObserver(NotificationName::didUpdatePost, nullptr,
                         replies_.wrap([this](const kit::Notification& n) { didUpdatePost(n); })));
  observers_.push_back(center.addObserver(NotificationName::postTableCellDidUpdateFavorite, nullptr,
                                          replies_.wrap([this](const kit::Notification& n) {
                                            // A favorite changed on another screen is carried over
                                            // to the posts listed here.
                                            PostRowActions::takeOverFavorite(posts_.posts(), n);
                                          })));
  observers_.push_back(center.addObserver(kit::Application::didBecomeActiveNotification, nullptr,
                                          replies_.wrap([this](const kit::Notification&) {
                                            // Returning to the app tells the posts table it
                                            // appeared, as viewDidAppear does, and leaving tells
                                            // it it disappeared.
                                            postTableAppearance(
                                                NotificationName::tableViewDidAppear);
                                            // Back in the app, the connection may be back.
                                            if (view()->window())
                                              reloadContentIfFailed();
                                          })));
  observers_.push_back(center.addObserver(kit::Application::willResignActiveNotification, nullptr,
                                          replies_.wrap([this](const kit::Notification&) {
                                            postTableAppearance(
                                                NotificationName::tableViewDidDisappear);
                                          })));
}

void FeedVC::buildTabBar() {
  tabBarView_ = std::make_shared<kit::View>();
  tabBarView_->setBackgroundColor(kit::Color::white());
  homeScroll_->addSubview(tabBarView_);
  const auto self = sharedAs<FeedVC>();
  // The tag is the page index, which tabBarButtonTapped turns into a content offset.
  for (int page = 0; page < 2; ++page) {
    auto button = std::make_shared<kit::Button>();
    button->setTag(page);
    button->accessibilityIdentifier = kTabButtonIdentifiers[page];
    button->setTitle(std::string(kPageTitles[page]), kit::ControlState::normal);
    // The first page starts selected because the pager's visible page starts at 0.
    button->setTitleColor(page == 0 ? accentColor : kit::Color::lightGray(),
                          kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::namedOrSystem(kTabTitleFontName, kTabTitleFontSize));
    button->addTarget(self, &FeedVC::tabBarButtonTapped, kit::ControlEvent::touchUpInside);
    tabBarView_->addSubview(button);
    tabBarButtons_[page] = button;
  }
  tabBarIndicator_ = std::make_shared<kit::View>();
  tabBarIndicator_->accessibilityIdentifier = kIndicatorIdentifier;
  tabBarIndicator_->setBackgroundColor(accentColor);
  tabBarView_->addSubview(tabBarIndicator_);
  // The shadow spans the shorter side of the screen, so its width does not depend on orientation.
  kelbrin::UIUtil::addShadowTo(*tabBarView_, std::nullopt, kelbrin::ShadowPosition::bottom,
                               UIUtil::shorterSide(view()->bounds()), kShadowHeight,
                               kit::Color::black());
}

void FeedVC::viewDidLayoutSubviews() {
  const auto bounds = view()->bounds();
  const double width = bounds.width();
  const double top = statusBarHeight;
  titleLabel_->setFrame({0, top, width, kFeedVCTitleHeight});
  menuButton_->setFrame({4, top, kFeedVCTitleHeight, kFeedVCTitleHeight});
  // The search button sits 8 points from the right edge and 64 wide; at width 375 it spans 303 to
  // 367, and the add-post button spans 259 to 303.
  searchButton_->setFrame({width - 72, top, 64, kFeedVCTitleHeight});
  addPostButton_->setFrame(
      {width - 72 - kFeedVCTitleHeight, top, kFeedVCTitleHeight, kFeedVCTitleHeight});
  newVrellJourneyOverlay_->setFrame(bounds);
  // The pointer ends where the add-post button begins: 259 - 40 = 219 at width 375.
  pointRightImage_->setFrame({addPostButton_->frame().minX() - kPointRightSize.width,
                              pointRightImageTop_, kPointRightSize.width,
                              kPointRightSize.height});
  const double belowTitle = top + kFeedVCTitleHeight;
  // E.g. height 812 with a status bar of 44 gives belowTitle 88 and a viewport of 724.
  const double viewport = std::max(0.0, bounds.height() - belowTitle);
  homeScroll_->setFrame({0, belowTitle, width, viewport});
  // The posts table's height is where the tab bar starts; 0 when there are no posts.
  const double tabTop = layoutPostsTable(width);
  tabBarView_->setFrame({0, tabTop, width, kTabBarHeight});
  const double buttonWidth = width / pager_.pageCount();
  for (int page = 0; page < 2; ++page)
    tabBarButtons_[page]->setFrame({buttonWidth * page, 0, buttonWidth, kTabBarHeight});
  // Before the pager has a width, the indicator rests under the visible page; afterwards it
  // follows the offset, e.g. x 375 at width 375 gives 187.5.
  const double indicatorX = scrollView_->frame().width() > 0
                                ? pager_.indicatorOffset(scrollView_->contentOffset().x)
                                : pager_.indicatorOffset(pager_.visiblePage(), width);
  tabBarIndicator_->setFrame(
      {indicatorX, kTabBarHeight - kFeedVCIndicatorHeight, buttonWidth, kFeedVCIndicatorHeight});
  // The pages fill what is under the tab bar once the posts are scrolled away.
  const double pagesTop = tabTop + kTabBarHeight;
  // The tab bar plus the pages fill the viewport exactly, e.g. 724 - 44 = 680.
  const double pagesHeight = std::max(0.0, viewport - kTabBarHeight);
  scrollView_->setFrame({0, pagesTop, width, pagesHeight});
  // Twice the width, one page beside the other.
  scrollView_->setContentSize({width * 2, pagesHeight});
  for (int page = 0; page < 2; ++page)
    pages_[page]->setFrame({width * page, 0, width, pagesHeight});
  // The cover takes exactly the pages' frame.
  loadingContainer_->setFrame({0, pagesTop, width, pagesHeight});
  loadingIndicator_->setCenter({width / 2, pagesHeight / 2});
  // The content height is tabTop + viewport, so the maximum vertical offset equals tabTop: the
  // posts are fully scrolled away at that offset.
  homeScroll_->setContentSize({width, pagesTop + pagesHeight});
  // Posts gone: the content is shorter, and the offset stays within it.
  const double maxOffset = homeScroll_->maximumContentOffset().y;
  // After posts are removed the maximum can shrink below the current offset, which is pulled back
  // to it.
  if (homeScroll_->contentOffset().y > maxOffset)
    homeScroll_->setContentOffset({0, maxOffset});
  updatePagesScrolling();
}

double FeedVC::layoutPostsTable(double width) {
  const bool none = posts_.size() == 0;
  // With no posts the table is hidden and gets zero height, so the tab bar sits at the top of the
  // home scroll.
  feedTableView_->setHidden(none);
  if (none) {
    feedTableView_->setFrame({0, 0, width, 0});
    return 0;
  }
  // The rows are measured as they come into the table's view: the table grows to its rows until
  // every one is measured (a few passes; a post row's height settles once it is shown).
  double height = feedTableView_->frame().height();
  // At most 8 passes; e.g. frame 0 with content 300, then frame 300 with content 420, then frame
  // 420 with content 420 stops.
  for (int pass = 0; pass < 8; ++pass) {
    feedTableView_->setFrame({0, 0, width, height});
    feedTableView_->layoutIfNeeded();
    const double content = feedTableView_->contentSize().height;
    if (content == height)
      break;
    height = content;
  }
  // The table is as tall as its content and scrolls with the home scroll, so its own offset stays
  // at 0.
  feedTableView_->setContentOffset({0, 0});
  return height;
}

void FeedVC::updatePagesScrolling() {
  // The half-point slack absorbs fractional offsets. The pages scroll only once the posts are
  // scrolled away, so a vertical drag moves the home scroll first.
  const bool postsAway =
      homeScroll_->contentOffset().y >= homeScroll_->maximumContentOffset().y - 0.5;
  for (const auto& page : pages_)
    page->setScrollEnabled(postsAway);
}

void FeedVC::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  // Content that failed to load is requested again each time the screen is about to appear.
  reloadContentIfFailed();
}

void FeedVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  // Only the first appearance places the pointer 10 points below the status bar and asks for a new
  // layout.
  if (!firstDidView_) {
    firstDidView_ = true;
    pointRightImageTop_ = statusBarHeight + 10;
    view()->setNeedsLayout();
  }
  // Each page's header video is started, resumed or paused for the screen being on show again.
  updateHeaderVideo(0);
  updateHeaderVideo(1);
  kit::NotificationCenter::defaultCenter().post(NotificationName::tableViewDidAppear,
                                                feedTableView_);
}

void FeedVC::viewWillDisappear(bool animated) {
  kit::ViewController::viewWillDisappear(animated);
  // Only a header whose video was started is paused.
  for (int page = 0; page < 2; ++page)
    if (const auto header = headerView(page); header && header->videoIsInitialized())
      header->pauseVideo();
}

void FeedVC::viewDidDisappear(bool animated) {
  kit::ViewController::viewDidDisappear(animated);
  kit::NotificationCenter::defaultCenter().post(NotificationName::tableViewDidDisappear,
                                                feedTableView_);
}

void FeedVC::scrollViewDidScroll(kit::ScrollView& scrollView) {
  // Home scroll movement only switches the pages' scrolling on or off.
  if (&scrollView == homeScroll_.get()) {
    updatePagesScrolling();
    return;
  }
  // Any other scroll view that reports here is ignored.
  if (&scrollView != scrollView_.get())
    return;
  const double x = scrollView.contentOffset().x;
  auto frame = tabBarIndicator_->frame();
  // The indicator follows the finger, e.g. x 187.5 with two pages gives 93.75.
  frame.origin.x = pager_.indicatorOffset(x);
  tabBarIndicator_->setFrame(frame);
  // The tab and the header videos change only when the pager settles on a new page.
  if (pager_.scrolled(x, scrollView.frame().width()))
    selectTab(pager_.visiblePage());
}

void FeedVC::tabBarButtonTapped(kit::Button& button) {
  // Animated, so the tab change itself arrives through scrollViewDidScroll once the pager settles.
  scrollView_->setContentOffset(
      {FeedPager::contentOffsetForTab(button.tag(), scrollView_->frame().width()), 0}, true);
}

void FeedVC::menuButtonTapped(kit::Button&) {
  view()->endEditing(true);
  const auto drawer = kit::DrawerController::drawerOf(*this);
  // Opens the left drawer only when no side is open.
  if (drawer && drawer->openedSide() == kit::DrawerSide::none)
    drawer->open(kit::DrawerSide::left, true);
}

void FeedVC::searchButtonTapped(kit::Button&) {
  UIUtil::presentSearch(*this, Screens::shared().makeCompleteSearchVC);
}

void FeedVC::searchButtonLongPressed(kit::LongPressGestureRecognizer& recognizer) {
  // Acts only when the hold begins, so one hold presents the search once.
  if (recognizer.state() == kit::GestureRecognizer::State::began)
    UIUtil::presentSearch(*this, Screens::shared().makeHomeGlobalSearchVC);
}

void FeedVC::addPostButtonTapped(kit::Button&) {
  // Without a signed-in user an alert replaces the composer.
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(kSignedOutTitle, kSignedOutMessage, this);
    return;
  }
  const auto& make = Screens::shared().makeNewPostVC;
  // Nothing is presented when no composer factory is set or it returns none.
  auto entry = make ? make() : nullptr;
  if (!entry)
    return;
  auto stack = std::make_shared<kit::NavigationController>(entry);
  // The composer's stack hides its navigation bar and covers the whole screen.
  stack->setNavigationBarHidden(true, false);
  stack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  present(stack, true);
}

void FeedVC::newVrellJourneyOverlayTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  // Fades the overlay out over 0.3 seconds and records false under the key that gates it.
  kelbrin::UIUtil::hide(true, *newVrellJourneyOverlay_, kOverlayFade, true);
  AppUtil::userDefaults().set(false, UserDefaultsKey::kShouldShowNewVrellJourney);
}

void FeedVC::selectTab(int page) {
  // The selected page's title takes the accent color and the other turns light gray.
  for (int i = 0; i < 2; ++i)
    tabBarButtons_[i]->setTitleColor(i == page ? accentColor : kit::Color::lightGray(),
                                     kit::ControlState::normal);
  auto frame = tabBarIndicator_->frame();
  // The resting offset uses the screen's shorter side as the bar width.
  frame.origin.x = pager_.indicatorOffset(page, UIUtil::shorterSide(view()->bounds()));
  tabBarIndicator_->setFrame(frame);
  // A page change can start one header video and pause the other.
  updateHeaderVideo(0);
  updateHeaderVideo(1);
}

}  // namespace tavlin
