/*
 * Holds the shell's app-wide helpers: swapping the window's root between the signed-out screens
 * and the main page, relative-time texts, first-use flags and an item's share sheet.
 * prepareMainPageVC can build the main page ahead and keep it in one module-level slot, tagged
 * with the session and user id it was made for. showMainPageVC takes that slot and installs it
 * only when both still match; otherwise it builds a fresh tab bar and drawer from the Screens
 * register. Both paths publish the tab bar through currentMainTabBC and place the root through
 * appWindow.
 */
#include "src/shell/AppUtil.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "kelbrin/Log.hpp"
#include "kelbrin/SocialSharing.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Window.hpp"
#include "src/api/AppService.hpp"
#include "src/api/GenderItemCategoryService.hpp"
#include "src/api/UserService.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/shell/AppState.hpp"
#include "src/shell/IntroPages.hpp"
#include "src/shell/LinkRule.hpp"
#include "src/shell/Screens.hpp"

namespace tavlin {

namespace {

// Registered during static initialisation, so reading the website setting gives this default while
// nothing else is stored under the key.
const bool registeredWebsite =
    kit::Settings::shared().registerDefault(AppUtil::kProductWebsiteSetting, "https://tavlin.app");

// The menu is 85% of the screen width but no more than 270 points: a 375-point screen gives
// 318.75, capped to 270, and a 300-point screen gives 255.
constexpr double kMenuWidthShare = 0.85;
constexpr double kMaxMenuWidth = 270;

constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kWeek = 604800;
// Eight days in seconds: from seven days up to this, a time reads as one week; from here on it
// reads as a date.
constexpr double kEightDays = 691200;

// The main root prepared while the splash waits, for the session and user it was made for.
struct PreparedMainPage {
  std::uint64_t session = 0;
  std::string userID;
  std::shared_ptr<kit::TabBarController> tabs;
  std::shared_ptr<kit::ViewController> root;
};
std::optional<PreparedMainPage> preparedMainPage;

// The prepared root is dropped on a reset and at the end of a session, so a root built for an
// earlier sign-in is never installed.
const bool preparedMainPageReset = kit::registerReset([] { preparedMainPage.reset(); });
const bool preparedMainPageSessionEnd = registerSessionEnd([] { preparedMainPage.reset(); });

void dismissOverRoot() {
  auto window = appWindow();
  const auto& root = window ? window->rootViewController() : nullptr;
  // Only a root that presents something is asked to dismiss, without animation, before it is
  // replaced.
  if (root && root->presentedViewController())
    root->dismiss(false);
}

// Starts the loads that fill the shared cache; each answers into the cache later, none is
// awaited, and a failed one leaves (or, for a category tree, makes) that part empty.
void prefetchSharedCache() {
  auto& cache = Factory::shared();
  cache.fetchAllDesigners();
  UserService::getUserListByKeyword(0, "", [](auto, auto, bool, auto users) {
    Factory::shared().usersDidLoad(std::move(users));
  });
  GenderItemCategoryService::getGenderCategoryItem(
      GenderItemCategoryService::Endpoint::womenCategory, "Women",
      [](auto, auto, auto category) { Factory::shared().womenCategoryDidLoad(category); });
  GenderItemCategoryService::getGenderCategoryItem(
      GenderItemCategoryService::Endpoint::menCategory, "Men",
      [](auto, auto, auto category) { Factory::shared().menCategoryDidLoad(category); });
}

// The signed-in user's profile as the service has it now; kept in memory only, so the stored
// archive keeps the record of the last sign-in.
void refreshSignedInUser() {
  if (!currentUser)
    return;
  using Level = kelbrin::Log::Level;
  kelbrin::Log::log("user id: " + currentUser->id, Level::trace, "0910-tmp");
  UserService::getUserProfileWith(
      currentUser->id, std::nullopt,
      [](auto, std::optional<std::string> message, bool, std::shared_ptr<User> user) {
        // Only a non-null profile replaces the in-memory user; on failure the old one stays and a
        // warning is logged.
        if (user) {
          currentUser = user;
          return;
        }
        kelbrin::Log::log("unable to user profile, error: " + message.value_or("unknown"),
                          Level::warning, "showMainPageVC()");
      });
}

void installRoot(std::shared_ptr<kit::ViewController> root) {
  // With no window, the root is dropped.
  if (auto window = appWindow())
    window->setRootViewController(std::move(root));
}

std::shared_ptr<kit::ViewController> makeMenuContainer() {
  auto menu = Screens::shared().makeMenuContainer();
  menu->preferredContentSize = AppUtil::menuContentSize();
  return menu;
}

enum class TimeStyle { short_, long_, compact };

std::string relativeText(double time, TimeStyle style) {
  // The absolute difference makes future times read like past ones: a time 90 seconds ahead gives
  // one minute, as does one 90 seconds ago.
  const double d = std::fabs(kit::Date::now() - time);
  // Below eight days the quotient is small, so the truncation cannot overflow.
  auto count = [d](double unit) { return static_cast<long long>(d / unit); };
  auto plural = [](long long n, const char* one, const char* many) {
    // Counts below 2 take the singular word, so 0 and 1 both read as one unit.
    return std::to_string(n) + " " + (n < 2 ? one : many);
  };
  const char* ago = style == TimeStyle::long_ ? " AGO" : "";
  if (d < kMinute)
    return style == TimeStyle::compact ? "now" : "JUST NOW";
  if (d < kHour) {
    const auto n = count(kMinute);
    if (style == TimeStyle::compact)
      return std::to_string(n) + "m";
    return style == TimeStyle::long_ ? plural(n, "MINUTE", "MINUTES") + ago
                                     : std::to_string(n) + " MIN";
  }
  // For d = 7500 seconds, 7500 / 3600 truncates to 2, giving "2 HR", "2 HOURS AGO" or "2h".
  if (d < kDay) {
    const auto n = count(kHour);
    if (style == TimeStyle::compact)
      return std::to_string(n) + "h";
    return style == TimeStyle::long_ ? plural(n, "HOUR", "HOURS") + ago : std::to_string(n) + " HR";
  }
  if (d < kWeek) {
    const auto n = count(kDay);
    if (style == TimeStyle::compact)
      return std::to_string(n) + "d";
    return plural(n, "DAY", "DAYS") + ago;
  }
  // Only the span from seven to eight days reaches here.
  if (d < kEightDays)
    return style == TimeStyle::compact ? "1w" : std::string("1 WEEk") + ago;
  // Past eight days the date itself is shown; only the compact style keeps it as formatted, and
  // the others uppercase it.
  switch (style) {
    case TimeStyle::short_:
      return kit::DateFormatter::uppercased(kit::DateFormatter("MM/dd").string(time));
    case TimeStyle::long_:
      return kit::DateFormatter::uppercased(kit::DateFormatter("MMMM dd").string(time));
    case TimeStyle::compact:
      return kit::DateFormatter("MM/dd").string(time);
  }
  // Unreachable for the three styles; it gives the function a return on every path.
  return {};
}

bool firstUseFlag(kit::UserDefaults& defaults, const char* key) {
  // A flag that was never stored counts as true; once stored, its stored value wins.
  return !defaults.hasValueForKey(key) || defaults.boolForKey(key);
}

}  // namespace

kit::UserDefaults& AppUtil::userDefaults() {
  return defaults();
}

kit::Size AppUtil::menuContentSize() {
  const auto screen = kit::Screen::main().bounds();
  return {std::min(kMenuWidthShare * screen.width(), kMaxMenuWidth), screen.height()};
}

void AppUtil::showMainPageVC() {
  dismissOverRoot();
  prefetchSharedCache();
  AppService::updateDeviceTokenIfNeeded();
  auto& screens = Screens::shared();
  if (screens.releaseSignInCaches)
    screens.releaseSignInCaches();
  // The slot is emptied whatever happens next, so a prepared root is used at most once and a
  // mismatched one is discarded.
  auto prepared = std::exchange(preparedMainPage, std::nullopt);
  // The prepared root is used only when it was made in the current session for the user signed in
  // now; a different user or a later session gets a new tab bar and drawer.
  if (prepared && prepared->session == currentSession() && currentUser &&
      prepared->userID == currentUser->id) {
    currentMainTabBC = std::move(prepared->tabs);
    installRoot(std::move(prepared->root));
  } else {
    currentMainTabBC = screens.makeMainTabBar();
    installRoot(screens.makeSideDrawer(currentMainTabBC, makeMenuContainer()));
  }
  // The profile refresh starts after the new root is installed and updates currentUser later, when
  // the reply comes.
  refreshSignedInUser();
}

void AppUtil::prepareMainPageVC() {
  // Does nothing without a signed-in user or when a root is already prepared; the first
  // preparation stands until it is used or dropped.
  if (!currentUser || preparedMainPage)
    return;
  auto& screens = Screens::shared();
  auto tabs = screens.makeMainTabBar();
  auto root = screens.makeSideDrawer(tabs, makeMenuContainer());
  // Sized to the window before the layout pass, so the views lay out at the size they will show
  // at; with no window they lay out at their current frame.
  if (auto window = appWindow())
    root->view()->setFrame(window->bounds());
  root->view()->layoutIfNeeded();
  preparedMainPage =
      PreparedMainPage{currentSession(), currentUser->id, std::move(tabs), std::move(root)};
}

void AppUtil::showIntroPage(int page) {
  dismissOverRoot();
  auto intro = Screens::shared().makeIntroPage();
  installRoot(intro);
  // The view is loaded after installation and before showPage; a root that is not IntroPages gets
  // no page request.
  intro->loadViewIfNeeded();
  if (auto pages = std::dynamic_pointer_cast<IntroPages>(intro))
    pages->showPage(page);
}

std::shared_ptr<kit::ViewController> AppUtil::loginDeck() {
  auto& screens = Screens::shared();
  auto login = screens.makeNewLogin();
  auto deck = screens.makeSideDrawer(login, makeMenuContainer());
  // The sign-in screen hears the menu open and close.
  auto drawer = std::dynamic_pointer_cast<kit::DrawerController>(deck);
  // The delegate is set only when the deck is a drawer and the sign-in screen can act as its
  // delegate.
  if (auto delegate = std::dynamic_pointer_cast<kit::DrawerControllerDelegate>(login);
      drawer && delegate)
    drawer->setDelegate(delegate);
  return deck;
}

std::string AppUtil::relativeTimeText(double time) {
  return relativeText(time, TimeStyle::short_);
}

std::string AppUtil::longRelativeTimeText(double time) {
  return relativeText(time, TimeStyle::long_);
}

std::string AppUtil::compactRelativeTimeText(double time) {
  return relativeText(time, TimeStyle::compact);
}

bool AppUtil::shouldShowSwipeHintOverlay() {
  return firstUseFlag(userDefaults(), UserDefaultsKey::kShouldShowSwipeHintOverlay);
}

bool AppUtil::shouldShowAnimationForGridButton() {
  return firstUseFlag(userDefaults(), UserDefaultsKey::kShouldShowAnimationForGridButton);
}

bool AppUtil::shouldShowNewVrellJourney() {
  return firstUseFlag(defaults(), UserDefaultsKey::kShouldShowNewVrellJourney);
}

void AppUtil::shareItem(const ClothItem& item,
                        std::shared_ptr<kit::View> sourceView,
                        kit::ViewController* presenter) {
  std::vector<kit::ActivityItem> items;
  if (const auto website =
          LinkRule::openableURL(kit::Settings::shared().string(kProductWebsiteSetting)))
    items.push_back(kit::ActivityItem::makeURL(*website));
  if (item.image)
    items.push_back(kit::ActivityItem::makeImage(item.image));
  std::string text = item.title;
  // A title "Coat" with subtitle "Wool" gives "Coat, Wool"; an empty title gives the subtitle
  // alone, and no subtitle leaves the title as it is.
  if (item.subtitle)
    text = text.empty() ? *item.subtitle : text + ", " + *item.subtitle;
  items.push_back(kit::ActivityItem::makeText(std::move(text)));
  kelbrin::SocialSharing::shareSheet(presenter, std::move(sourceView), std::nullopt,
                                     std::move(items), {});
}

}  // namespace tavlin
