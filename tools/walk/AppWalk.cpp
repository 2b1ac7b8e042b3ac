/*
 * Drives the app screen by screen, as a person would, through its window, main queue and a
 * ControllerDriver, and announces each screen worth picturing through shows. run takes a list of
 * Steps, each with a screen name, a wait limit and a walk function, and runs them in order. After
 * each step it waits until the app is back at its start before the next one begins. Every wait
 * goes through the queue with the clock paced by AppClockPace. The first failure is reported once
 * through the Reporter; fail then throws Stopped, and once a walk has failed, every later wait
 * throws at once, so run skips the remaining steps and signIn and signOut return. Taps wait until
 * their target is inside the window, tap away hint overlays that could cover it, and settle
 * afterwards.
 */
#include "tools/walk/AppWalk.hpp"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "platform/foundation/Settings.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Banner.hpp"
#include "platform/ui/CollapsibleTableViewController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/MediaLibraryVC.hpp"
#include "platform/ui/MediaPicker.hpp"
#include "platform/ui/Utf16.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/NewLoginVC.hpp"
#include "src/accounts/ProfileEditVCContainer.hpp"
#include "src/accounts/ResetPasswordVC.hpp"
#include "src/accounts/SignUpExtraInfoVC.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "src/accounts/UserProfileVC.hpp"
#include "src/accounts/UserTableVC.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/app/MenuRows.hpp"
#include "src/app/MenuTableContainer.hpp"
#include "src/app/MenuTableVC.hpp"
#include "src/app/SendFeedbackVC.hpp"
#include "src/app/SettingsVC.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/FeedContent.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/lookbooks/AddItemsVC.hpp"
#include "src/lookbooks/EditFolioVC.hpp"
#include "src/lookbooks/FavoritesVC.hpp"
#include "src/lookbooks/FolioDetailVC.hpp"
#include "src/lookbooks/MyFoliosVC.hpp"
#include "src/lookbooks/QuickOptionsVC.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Contest.hpp"
#include "src/model/CurrentContest.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Designer.hpp"
#include "src/model/User.hpp"
#include "src/posts/CommentVC.hpp"
#include "src/posts/EditPostVC.hpp"
#include "src/posts/HashtagPostVC.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/posts/NewPostVC.hpp"
#include "src/posts/PostTableCell.hpp"
#include "src/posts/UserPostTableVC.hpp"
#include "src/programme/ContestVC.hpp"
#include "src/programme/PastWinnersVC.hpp"
#include "src/programme/RewardsVC.hpp"
#include "src/programme/SpotlightDetailVC.hpp"
#include "src/programme/SpotlightTabVC.hpp"
#include "src/programme/SpotlightVC.hpp"
#include "src/search/CompleteSearchVC.hpp"
#include "src/search/GlobalSearchVC.hpp"
#include "src/search/HomeGlobalSearchVC.hpp"
#include "src/shell/WebDisplayVC.hpp"
#include "src/shop/CategoryListVC.hpp"
#include "src/shop/DesignerListVC.hpp"
#include "src/shop/DesignerRoomVC.hpp"
#include "src/shop/DesignerVC.hpp"
#include "src/shop/DiscoverVC.hpp"
#include "src/shop/OffersViewController.hpp"
#include "src/shop/RoomDetailVC.hpp"
#include "src/shop/ShopTabVC.hpp"
#include "src/ui/TapOnText.hpp"
#include "src/ui/UIUtil.hpp"
#include "tools/walk/Slowdown.hpp"

namespace support {

using namespace tavlin;

// fail is the Reporter that receives the walk's single failure message; onScreen_ is left unset
// here, so shows does nothing until a listener is given.
AppWalk::AppWalk(std::shared_ptr<kit::Window> window, kit::MainQueue& queue, Reporter fail)
    : window_(std::move(window)), queue_(queue), fail_(std::move(fail)), driver_(window_) {}

// Hands the name of a screen to be pictured to the listener; the name is the text the listener
// gets, e.g. "the designer page, items" from eachTab.
void AppWalk::shows(const std::string& name) {
  if (onScreen_)
    onScreen_(name);
}

// Lets the driver finish what it has in flight, then drains the queue. Unlike wait, it checks no
// condition and does not pace the clock, so it never fails.
void AppWalk::settle() {
  driver_.settle();
  queue_.runUntilIdle();
}

// Only the first failure reaches the Reporter, prefixed with the step being walked, e.g. "walking
// to home (FeedVC): waited in vain for ...". Every call throws Stopped, even a later one, and run,
// signIn and signOut catch it to abandon what is left of the step.
void AppWalk::fail(const std::string& message) {
  if (!failed_) {
    failed_ = true;
    fail_((step_.empty() ? "" : "walking to " + step_ + ": ") + message);
  }
  throw Stopped{};
}

// Uses the limit of the step being walked, which run sets from Step::limit and resets to
// kWaitLimit after each step.
bool AppWalk::wait(const std::string& what, const std::function<bool()>& predicate) {
  return wait(what, predicate, limit_);
}

bool AppWalk::wait(const std::string& what,
                   const std::function<bool()>& predicate,
                   double timeout) {
  // A walk that has failed asks nothing more of the app: each wait would only run out in turn.
  if (failed_)
    throw Stopped{};
  // Each look paces the clock and settles the driver before it asks the predicate, so the
  // predicate sees the app after its due transitions, timers and replies have run. The limit is
  // passed through scaledWait.
  const bool met = queue_.runUntil(
      [&] {
        pace_.settle(driver_);
        return predicate();
      },
      scaledWait(timeout));
  // The message carries a dump of the screen, so the report shows what was shown in place of what
  // was awaited. fail always throws, so a wait that runs out never returns.
  if (!met)
    fail("waited in vain for " + what + "\n" + screen().dump());
  return met;
}

namespace {

// The landing screen is pictured with its animation, once it has been read.
bool landingReady(NewLoginVC& landing) {
  // The landing screen counts as arrived only after its loading animation has ended.
  return !landing.isLoadingAnimation();
}

// Overlays that can lie over a screen and catch a tap meant for something under them; tapAwayHints
// taps them away in this order.
constexpr const char* kHints[] = {"SwipeHintOverlayView", "ContestVC.rules.back",
                                  MyFoliosVC::kOverlayIdentifier};

}  // namespace

// Looks for a hint anywhere in the view tree with exists, not only inside the window as onScreen
// does.
bool AppWalk::hintShows() {
  return std::any_of(std::begin(kHints), std::end(kHints),
                     [&](const char* hint) { return screen().exists(By::identifier(hint)); });
}

// Each hint is tapped once, on its first match, and the app is settled before the next is looked
// for. A hint that shows only after a later one in the list has been tapped away stays until the
// next call.
void AppWalk::tapAwayHints() {
  for (const char* hint : kHints) {
    const auto query = By::identifier(hint);
    if (screen().exists(query)) {
      screen().tap(*screen().findAll(query).front());
      settle();
    }
  }
}

// Of all views that match, picks the one whose centre lies inside the window, and among those the
// one highest up. Example: in a window 800 high, matches centred at y 300, 120 and 900 give the
// one at 120; the one at 900 is passed over. On equal heights the first found is kept, as the
// comparison is strict.
std::shared_ptr<kit::View> AppWalk::onScreen(const By& query) {
  const auto bounds = window().bounds();
  std::shared_ptr<kit::View> best;
  // bestY is only read once best is set, so its start value does not matter.
  double bestY = 0;
  for (const auto& view : screen().findAll(query)) {
    const auto frame = ScreenDriver::frameInWindow(*view);
    const double x = frame.origin.x + frame.size.width / 2;
    const double y = frame.origin.y + frame.size.height / 2;
    if (x < 0 || y < 0 || x > bounds.size.width || y > bounds.size.height)
      continue;
    if (!best || y < bestY) {
      best = view;
      bestY = y;
    }
  }
  return best;
}

// Waits for a match inside the window, taps hints away, then looks the target up again, since
// tapping a hint may change the screen, and taps the centre of its frame.
void AppWalk::tap(const By& query) {
  if (!wait(query.describe() + " to tap", [&] { return onScreen(query) != nullptr; }))
    return;
  tapAwayHints();
  tapView(*onScreen(query));
}

// Same order as tap: wait for the target, tap hints away, then a long press on its current topmost
// match, settled afterwards.
void AppWalk::hold(const By& query) {
  if (!wait(query.describe() + " to hold", [&] { return onScreen(query) != nullptr; }))
    return;
  tapAwayHints();
  screen().longPress(*onScreen(query));
  settle();
}

// Taps 4 points in from the label's left edge at half its height, not its centre. Unlike tap, it
// does not tap hints away first.
void AppWalk::tapText(const std::string& identifier) {
  const auto query = By::identifier(identifier);
  if (!wait(identifier + " to tap", [&] { return onScreen(query) != nullptr; }))
    return;
  const auto label = onScreen(query);
  const auto frame = ScreenDriver::frameInWindow(*label);
  tapAt(*label, {frame.origin.x + 4, frame.origin.y + frame.size.height / 2});
}

// Taps the centre of the view's frame in window coordinates, e.g. a frame at (10, 100) of 200×40
// is tapped at (110, 120).
void AppWalk::tapView(const kit::View& target) {
  const auto frame = ScreenDriver::frameInWindow(target);
  tapAt(target, {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
}

// A hit test finds which view a tap at the point would reach. When that view is neither the target
// nor one of its ancestors or descendants, and covers the whole width and at least 80% of the
// height, a tap first goes to that cover and the app settles. Example: in a 390×844 window a
// 390×700 cover (700 ≥ 675.2) takes a tap first; a 390×600 one does not. The tap meant for the
// target then goes through tapped either way.
void AppWalk::tapAt(const kit::View& target, kit::Point point) {
  auto hit = window().hitTest(point);
  if (hit && hit.get() != &target && !hit->isDescendantOf(target) && !target.isDescendantOf(*hit)) {
    const auto cover = ScreenDriver::frameInWindow(*hit);
    if (cover.size.width >= window().bounds().size.width &&
        cover.size.height >= window().bounds().size.height * 0.8) {
      screen().tapAt(point);
      settle();
    }
  }
  tapped([&] { screen().tapAt(point); });
  settle();
}

// Gives 0 when the table is not found or has no such section, so waits on a row count keep looking
// rather than failing on a missing view.
int AppWalk::rows(const std::string& table, int section) {
  auto found = view<kit::TableView>(table);
  return found && found->numberOfSections() > section ? found->numberOfRowsInSection(section) : 0;
}

// Same rule as rows, for the items of a collection view.
int AppWalk::items(const std::string& collection, int section) {
  auto found = view<kit::CollectionView>(collection);
  return found && found->numberOfSections() > section ? found->numberOfItemsInSection(section) : 0;
}

// Waits until the row exists, e.g. row 2 needs at least 3 rows, then taps hints away and selects
// the row through the driver by its index path rather than by a point in the window.
void AppWalk::tapRow(const std::string& table, int section, int row) {
  if (!wait(table + " row " + std::to_string(row), [&] { return rows(table, section) > row; }))
    return;
  tapAwayHints();
  tapped(
      [&] { driver_.tapRow(*view<kit::TableView>(table), kit::IndexPath::forRow(row, section)); });
  settle();
}

// As tapRow, for an item of a collection view selected through the driver.
void AppWalk::tapItem(const std::string& collection, int section, int item) {
  if (!wait(collection + " item " + std::to_string(item),
            [&] { return items(collection, section) > item; }))
    return;
  tapAwayHints();
  tapped([&] {
    driver_.tapItem(*view<kit::CollectionView>(collection), kit::IndexPath::forItem(item, section));
  });
  settle();
}

// Taps each tab's button in the given order, settling and announcing "screen, tab" after each. The
// lists given by the steps that end with tab0 leave the screen on that tab.
void AppWalk::eachTab(const std::string& screen,
                      const std::vector<std::pair<std::string, std::string>>& tabs) {
  for (const auto& [identifier, tab] : tabs) {
    tap(By::identifier(identifier));
    settle();
    shows(screen + ", " + tab);
  }
}

// Taps a hashtag inside a post's caption, which needs a point on its characters rather than the
// label's centre.
void AppWalk::tapHashtag() {
  const auto query = By::identifier(PostTableCell::kCaptionIdentifier);
  std::shared_ptr<kit::Label> caption;
  std::size_t hash = std::string::npos;
  // caption and hash keep the values of the view checked last, so when the predicate returns true
  // they hold the caption that matched: a label with a '#' lying fully between the window's top
  // and bottom.
  if (!wait("a caption with a hashtag", [&] {
        for (const auto& view : screen().findAll(query)) {
          caption = std::dynamic_pointer_cast<kit::Label>(view);
          hash = caption ? caption->text().find('#') : std::string::npos;
          const auto frame = ScreenDriver::frameInWindow(*view);
          if (hash != std::string::npos && frame.maxY() <= window().bounds().height() &&
              frame.minY() >= 0)
            return true;
        }
        return false;
      }))
    return;
  // The hashtag's characters (UTF-16, as the label counts them) up to the next blank.
  const std::string& text = caption->text();
  // The tag ends at the first blank after the '#', or at the end of the text. Example: "Sunny
  // #linen day" has the '#' at 6 and the blank at 12, so the range starts at 6 and is 6 long.
  const std::size_t end = std::min(text.find(' ', hash), text.size());
  // UTF-16 lengths differ from the byte offsets of find when the text has characters beyond ASCII
  // before the '#' or inside the tag.
  const TapOnText::Range range{kit::Utf16::length(text.substr(0, hash)),
                               kit::Utf16::length(text.substr(hash, end - hash))};
  const kit::Size box = caption->bounds().size;
  // Scans a grid of points inside the label, every 3 points across and 4 down starting at (2, 2),
  // and taps the first that TapOnText places on the tag's range, converted out of the label's
  // coordinates for tapAt.
  for (double y = 2; y < box.height; y += 4)
    for (double x = 2; x < box.width; x += 3)
      if (TapOnText::isPointOnText({x, y}, *caption, range)) {
        tapAt(*caption, caption->convertPointTo({x, y}, nullptr));
        return;
      }
  // No point of the grid fell on the tag, which ends the walk with the caption's text in the
  // report.
  fail("no point on the hashtag of \"" + text + "\"");
}

// Writes one opaque 600×600 picture, look.png, into the folder and points MediaPicker's folder
// setting at it, so the photo picker has a file to show.
void AppWalk::stockMediaLibrary(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  kit::Surface picture(600, 600, 1);
  for (int y = 0; y < picture.pixelHeight(); ++y) {
    std::uint32_t* row = picture.mutableRow(y);
    for (int x = 0; x < picture.pixelWidth(); ++x)
      row[x] = 0xFF000000u | (static_cast<std::uint32_t>(120 + y / 8) << 16) |
               (static_cast<std::uint32_t>(90 + x / 10) << 8) | 140u;
  }
  picture.markDirty();
  picture.writePng(folder / "look.png");
  kit::Settings::shared().set(kit::MediaPicker::kSettingFolder, folder.string());
}

// The home counts as shown only when the feed is on screen, its content is ready and its loading
// cover has gone.
bool AppWalk::homeShowsItsContent() {
  auto feed = shown<FeedVC>();
  return feed && feed->content().isReadyForDisplay() && !feed->isLoadingCoverShown();
}

// The first tab is the home; the wait is on its content, not only on the feed controller being
// shown.
void AppWalk::home() {
  tab(0);
  arrive<FeedVC>("the home", [this](FeedVC&) { return homeShowsItsContent(); });
}

// The tab bar's own state is not checked; arriving means the home shows its content under it.
void AppWalk::arriveAtMainTabBar(const std::string& name) {
  arrive<MainTabBC>(name, [this](MainTabBC&) { return homeShowsItsContent(); });
}

// index picks the tab's button identifier; the steps use 0 for the home, 1 for the shop, 2 for the
// post feed, 3 for the spotlight and 4 for the offers.
void AppWalk::tab(int index) {
  tap(By::identifier(MainTabBC::kButtonIdentifiers[static_cast<std::size_t>(index)]));
}

// Always starts from the home, opens the side menu with the feed's menu button and taps the row.
// The menu is returned so a step can select a row on it directly, as the rewards step does.
std::shared_ptr<MenuTableVC> AppWalk::menuRow(MenuRowID row) {
  home();
  tap(By::identifier(FeedVC::kMenuButtonIdentifier));
  auto menu = arrive<MenuTableVC>("the side menu");
  tapMenuRow(row);
  return menu;
}

// MenuRows gives the row's section and row in the menu's table.
void AppWalk::tapMenuRow(MenuRowID row) {
  const auto path = MenuRows::indexPath(row);
  tapRow(MenuTableVC::kTableIdentifier, path.section, path.row);
}

// Closing counts as done only once no MenuTableVC is shown, which run's wait for the start also
// asks.
void AppWalk::closeMenu() {
  tap(By::identifier(MenuTableContainer::kCloseIdentifier));
  wait("the side menu to close", [&] { return !shown<MenuTableVC>(); });
}

// Does nothing once the walk has failed. A Stopped has already been reported by fail; any other
// exception is reported here once, as "signing in: ...".
void AppWalk::signIn(const std::string& name, const std::string& password) {
  if (failed_)
    return;
  try {
    signInThroughTheForm(name, password);
  } catch (const Stopped&) {
  } catch (const std::exception& error) {
    failed_ = true;
    fail_("signing in: " + std::string(error.what()));
  }
}

// From the landing screen's existing-user button to the form, both fields typed and settled before
// GO, then waits for a signed-in member and the home under the main tab bar.
void AppWalk::signInThroughTheForm(const std::string& name, const std::string& password) {
  tap(By::identifier(NewLoginVC::kExistingUserIdentifier));
  arrive<LoginVC>("the sign-in form");
  screen().type(By::identifier(LoginVC::kEmailFieldIdentifier), name);
  screen().type(By::identifier(LoginVC::kPasswordFieldIdentifier), password);
  settle();
  tap(By::identifier(LoginVC::kGoButtonIdentifier));
  // currentUser is set only once the service has accepted the sign-in, so this waits on the reply,
  // not on the tap.
  wait("the signed-in member", [] { return currentUser != nullptr; });
  arriveAtMainTabBar("the main tab bar");
}

// Logs out through the side menu's row and the confirmation's "Yes", then waits for the member to
// be gone and for the landing screen's animation to end. Failures are handled as in signIn.
void AppWalk::signOut() {
  if (failed_)
    return;
  try {
    menuRow(MenuRowID::logOut);
    driver_.tapAlertAction("Yes");
    settle();
    wait("the signed-out member", [] { return currentUser == nullptr; });
    arrive<NewLoginVC>("the landing screen", landingReady);
  } catch (const Stopped&) {
  } catch (const std::exception& error) {
    failed_ = true;
    fail_("signing out: " + std::string(error.what()));
  }
}

// WALK_ONLY keeps only the steps whose screen name contains its text, e.g. WALK_ONLY=FeedVC keeps
// "home (FeedVC)" and the guest's home step of the lists they belong to.
void AppWalk::run(std::vector<Step> steps, Start start) {
  if (const char* only = std::getenv("WALK_ONLY"))
    std::erase_if(steps,
                  [&](const Step& step) { return step.screen.find(only) == std::string::npos; });
  for (const auto& step : steps) {
    // Once a step has failed, the rest of the list is skipped.
    if (failed_)
      return;
    // step_ names the step in failure messages; limit_ is the default limit of its waits.
    step_ = step.screen;
    limit_ = step.limit;
    try {
      step.walk(*this);
      // Each step must leave the app at its start: nothing presented over the root and no side
      // menu, with the landing screen shown and no sign-in form for Start::landing, or the main
      // tab bar otherwise. A step that leaves a screen open fails here rather than sending the
      // next step off from the wrong place.
      wait("the start again after " + step.screen, [&] {
        if (start == Start::landing)
          return !window().rootViewController()->presentedViewController() &&
                 shown<NewLoginVC>() && !shown<LoginVC>() && !shown<MenuTableVC>();
        return !window().rootViewController()->presentedViewController() && shown<MainTabBC>() &&
               !shown<MenuTableVC>();
      });
    } catch (const Stopped&) {
    } catch (const std::exception& error) {
      // Only the first failure is reported, as "walking to <step>: <what>"; a Stopped has been
      // reported already by fail.
      if (!failed_) {
        failed_ = true;
        fail_("walking to " + step.screen + ": " + error.what());
      }
    }
    // Cleared so failures outside a step, such as in signIn, carry no step prefix and waits use
    // kWaitLimit again.
    step_.clear();
    limit_ = kWaitLimit;
  }
}

// Steps for a walk that starts signed out on the landing screen; each ends back there.
std::vector<AppWalk::Step> AppWalk::signedOutSteps() {
  return {
      {"the sign-in form (LoginVC) and password reset (ResetPasswordVC) from the landing screen",
       [](AppWalk& w) {
         w.arrive<NewLoginVC>("the landing screen", landingReady);
         w.tap(By::identifier(NewLoginVC::kExistingUserIdentifier));
         auto form = w.arrive<LoginVC>("the sign-in form");
         w.tap(By::identifier(LoginVC::kForgetPasswordIdentifier));
         auto reset = w.arrive<ResetPasswordVC>("password reset");
         w.leave("password reset", reset, ResetPasswordVC::kBackButtonIdentifier);
         w.leave("the sign-in form", form, LoginVC::kBackButtonIdentifier);
       }},
      {"sign-up (SignUpVC) from the sign-in form",
       [](AppWalk& w) {
         w.tap(By::identifier(NewLoginVC::kExistingUserIdentifier));
         auto form = w.arrive<LoginVC>("the sign-in form");
         w.tap(By::identifier(LoginVC::kSignUpLabelIdentifier));
         // The sign-up label brings up a sheet of sign-up choices; "Email Address" leads to the
         // form.
         w.driver().tapAlertAction("Email Address");
         w.settle();
         auto signUp = w.arrive<SignUpVC>("sign-up");
         w.leave("sign-up", signUp, SignUpVC::kCloseButtonIdentifier);
         w.leave("the sign-in form", form, LoginVC::kBackButtonIdentifier);
       }},
      {"a sign-up from the landing screen and its extras (SignUpExtraInfoVC), then signed out",
       [](AppWalk& w) {
         // Back on the landing screen, its animation is read afresh: the choices sheet is
         // pictured over it once it shows.
         w.arrive<NewLoginVC>("the landing screen", landingReady);
         w.tap(By::identifier(NewLoginVC::kEmailSignUpIdentifier));
         w.arrive<kit::AlertController>("the sign-up choices");
         w.driver().tapAlertAction("Email Address");
         w.settle();
         w.arrive<SignUpVC>("sign-up");
         w.screen().type(By::identifier(SignUpVC::kEmailFieldIdentifier), "walker@example.com");
         w.screen().type(By::identifier(SignUpVC::kUsernameFieldIdentifier), "walker");
         w.screen().type(By::identifier(SignUpVC::kPasswordFieldIdentifier), "walk-2026-pass");
         w.screen().type(By::identifier(SignUpVC::kConfirmPasswordFieldIdentifier),
                         "walk-2026-pass");
         w.settle();
         // DONE is enabled only once the fields are filled, so the screen is pictured filled in
         // after this wait.
         w.wait("sign-up's DONE to be enabled", [&] {
           auto go = w.view<kit::Control>(SignUpVC::kGoButtonIdentifier);
           return go && go->isEnabled();
         });
         w.shows("sign-up filled in");
         w.tap(By::identifier(SignUpVC::kGoButtonIdentifier));
         w.arrive<SignUpExtraInfoVC>("sign-up extras");
         w.tap(By::identifier(SignUpExtraInfoVC::kSkipDoneButtonIdentifier));
         // A completed sign-up lands the new member on the main tab bar, so the step signs out
         // again to end on the landing screen.
         w.arriveAtMainTabBar("the new member's main tab bar");
         w.signOut();
       }},
      {"the guest's home (FeedVC) from Try It Out, and back to the landing screen from the menu",
       [](AppWalk& w) {
         w.tap(By::identifier(NewLoginVC::kTryItOutIdentifier));
         w.arriveAtMainTabBar("the guest's main tab bar");
         w.tab(0);
         w.arrive<FeedVC>("the guest's home", [&w](FeedVC&) { return w.homeShowsItsContent(); });
         w.tap(By::identifier(FeedVC::kMenuButtonIdentifier));
         w.arrive<MenuTableVC>("the guest's side menu");
         w.tapMenuRow(MenuRowID::logOut);
         // A guest of Try It Out logs out; one of the sign-in form's Explore logs in.
         const auto& actions = w.driver().alert()->actions();
         const bool logsOut = std::any_of(actions.begin(), actions.end(), [](const auto& action) {
           return action->title() == "Yes";
         });
         w.driver().tapAlertAction(logsOut ? "Yes" : "Okay");
         w.settle();
         // isGuestSession must be false as well, so a guest session still running behind the
         // landing screen does not count.
         w.wait("the landing screen", [&] { return !isGuestSession && w.shown<NewLoginVC>(); });
       }},
  };
}

// A designer page whose items tab shows the designer's items.
static bool designerPageHasItems(DesignerVC& page) {
  // A designer page is ready when its designer is loaded with an id and its items grid has at
  // least one item in section 0.
  return page.designer() && !page.designer()->id.empty() && page.dazzoableView() &&
         page.dazzoableView()->collectionView()->numberOfItemsInSection(0) > 0;
}

// Steps for a walk that starts signed in on the main tab bar, reaching screens through the tabs
// and the home.
std::vector<AppWalk::Step> AppWalk::tabSteps() {
  return {
      {"home (FeedVC)", [](AppWalk& w) { w.home(); }},
      {"designer list (DesignerListVC) from the home's designer teaser, and a designer page",
       [](AppWalk& w) {
         w.home();
         // A tap goes to the topmost match inside the window, so this is the first designer teaser
         // shown on the home.
         w.tap(By::identifier("FeedSectionCollectionCell.container"));
         auto list = w.arriveWithRows<DesignerListVC>("the designer list",
                                                      DesignerListVC::kTableIdentifier);
         w.tapRow(DesignerListVC::kTableIdentifier, 0, 0);
         auto designer =
             w.arrive<DesignerVC>("the designer page with its items", designerPageHasItems);
         // The swipe button opens the same designer's items in the item collection.
         w.tap(By::identifier(DesignerVC::kSwipeIdentifier));
         // Matching the designer's full name makes sure the collection shows this designer's items
         // and not the ones of an earlier collection.
         auto swipe = w.arrive<CollectionsVC>("the designer's items", [&](CollectionsVC& c) {
           return c.clothItems && !c.clothItems->empty() &&
                  c.designerName == designer->designer()->fullName;
         });
         w.leave("the designer's items", swipe, CollectionsVC::kBackButtonIdentifier);
         w.eachTab("the designer page",
                   {{"DesignerVC.tab.ITEMS", "items"}, {"DesignerVC.tab.PROFILE", "profile"}});
         w.leave("the designer page", designer, DesignerVC::kBackIdentifier);
         w.leave("the designer list", list, DesignerListVC::kBackIdentifier);
       }},
      {"item collection (CollectionsVC) from a featured category, and an item (ClothItemDetailVC) "
       "with its comments",
       [](AppWalk& w) {
         w.home();
         // Item 0 of the featured category grid section of the home's women page.
         w.tapItem("FeedVC.page.women", FeedContent::featuredCategoryGrid, 0);
         auto collection = w.arrive<CollectionsVC>("the item collection", [](CollectionsVC& c) {
           return c.clothItems && !c.clothItems->empty();
         });
         w.leave("the item collection", collection, CollectionsVC::kBackButtonIdentifier);
         // An item of the home's voting deck.
         w.tapItem("VoteItemSlideCollectionCell.list", 0, 0);
         auto item = w.arrive<ClothItemDetailVC>("the item screen", [](ClothItemDetailVC& i) {
           return i.clothItem() && !i.clothItem()->id.empty();
         });
         // The tab button with suffix 1 shows the item's comments.
         w.tap(By::identifier(std::string(ClothItemDetailVC::kTabButtonIdentifierPrefix) + "1"));
         w.wait("the item's comments",
                [&] { return w.rows(ClothItemDetailVC::kCommentTableIdentifier) > 0; });
         // A second tap on the shown tab moves the pictures away, so the comments fill the page
         // above the comment box.
         w.tap(By::identifier(std::string(ClothItemDetailVC::kTabButtonIdentifierPrefix) + "1"));
         w.wait("the item's comments over the whole page",
                [&] { return item->detailViewExpanded(); });
         w.shows("the item's comments");
         w.leave("the item screen", item, ClothItemDetailVC::kBackButtonIdentifier);
       }},
      {"shop tab (ShopTabVC), a category list (CategoryListVC) and its items",
       [](AppWalk& w) {
         w.tab(1);
         w.arriveWithRows<ShopTabVC>("the shop tab", ShopTabVC::kTableIdentifier,
                                     ShopTabVC::categorySection);
         w.tapRow(ShopTabVC::kTableIdentifier, ShopTabVC::categorySection, 0);
         auto list = w.arriveWithRows<CategoryListVC>("the category list",
                                                      CategoryListVC::kTableIdentifier);
         // Records each controller the category tree pushes, so one goBack per entry unwinds back
         // to the shop tab.
         std::vector<std::shared_ptr<kit::ViewController>> opened{list};
         // Down the category tree to a list of items.
         for (int depth = 0; depth < 4 && !w.shown<CollectionsVC>(); ++depth) {
           w.tapRow(CategoryListVC::kTableIdentifier, 0, 0);
           // The next level is either a list of items or a category list other than the one opened
           // last, with rows loaded.
           w.wait("the next category level", [&] {
             auto top = w.shown<kit::ViewController>();
             return w.shown<CollectionsVC>() ||
                    (w.shown<CategoryListVC>() != opened.back() && w.shown<CategoryListVC>() &&
                     w.rows(CategoryListVC::kTableIdentifier) > 0);
           });
           if (auto collection = w.shown<CollectionsVC>())
             opened.push_back(collection);
           else
             opened.push_back(w.shown<CategoryListVC>());
         }
         w.arrive<CollectionsVC>("the category's items", [](CollectionsVC& c) {
           return c.clothItems && !c.clothItems->empty();
         });
         // The first goBack leaves the last controller pushed; the last one leaves the first
         // category list.
         for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
           w.driver().goBack();
           w.settle();
         }
         w.arrive<ShopTabVC>("the shop tab again");
       }},
      {"complete search (CompleteSearchVC) from the home's search button",
       [](AppWalk& w) {
         w.home();
         w.tap(By::identifier(FeedVC::kSearchButtonIdentifier));
         // Its first reply replaces the cached categories with the service's list.
         auto search = w.arrive<CompleteSearchVC>(
             "the complete search", [](CompleteSearchVC& page) { return page.itemsOffset() > 0; });
         // "Linen" is typed into the field and the search button sends it; the wait is for items
         // to come back.
         w.screen().type(By::identifier(CompleteSearchVC::kSearchFieldIdentifier), "Linen");
         w.tap(By::identifier(CompleteSearchVC::kSearchButtonIdentifier));
         w.wait("the complete search's items for \"Linen\"",
                [&] { return !search->clothItems().empty(); });
         w.shows("the complete search's results");
         w.leave("the complete search", search, CompleteSearchVC::kCloseButtonIdentifier);
       }},
      {"tabbed search (GlobalSearchVC) from brand discovery's search button",
       [](AppWalk& w) {
         w.tab(1);
         w.tapRow(ShopTabVC::kTableIdentifier, ShopTabVC::brandSection, 0);
         auto discover = w.arrive<DiscoverVC>("brand discovery");
         w.tap(By::identifier(DiscoverVC::kSearchIdentifier));
         auto search = w.arrive<GlobalSearchVC>("the tabbed search");
         w.wait("the tabbed search's opening items", [&] { return !search->clothItems().empty(); });
         w.leave("the tabbed search", search, GlobalSearchVC::kCloseButtonIdentifier);
         // Brand discovery is left with its menu button.
         w.leave("brand discovery", discover, DiscoverVC::kMenuIdentifier);
       }},
      {"brand discovery (DiscoverVC) from the shop tab, and a designer page",
       [](AppWalk& w) {
         w.tab(1);
         w.tapRow(ShopTabVC::kTableIdentifier, ShopTabVC::brandSection, 0);
         auto discover =
             w.arriveWithRows<DiscoverVC>("brand discovery", "DiscoverVC.designersTableView");
         w.tapRow("DiscoverVC.designersTableView", 0, 0);
         auto designer = w.arrive<DesignerVC>("the designer page");
         w.leave("the designer page", designer, DesignerVC::kBackIdentifier);
         w.leave("brand discovery", discover, DiscoverVC::kMenuIdentifier);
       }},
      {"post feed tab (MyVrellVC), an author's profile (UserProfileVC), followers (UserTableVC) "
       "and the user's posts (UserPostTableVC)",
       [](AppWalk& w) {
         w.tab(2);
         w.arriveWithRows<MyVrellVC>("the post feed", MyVrellVC::kTableIdentifier);
         w.tap(By::identifier("PostTableCell.username"));
         // The author's profile counts as ready once its follower count is shown.
         auto profile = w.arrive<UserProfileVC>("the author's profile", [&](UserProfileVC&) {
           return w.screen().exists(By::identifier(UserProfileVC::kFollowerCountIdentifier));
         });
         w.tapText(UserProfileVC::kFollowerCountIdentifier);
         auto followers = w.arrive<UserTableVC>("the followers", [&](UserTableVC& t) {
           // The same UserTableVC shows followers, likers, a leaderboard and blocked accounts, so
           // its kind tells which list arrived.
           return t.type.kind == UserTableType::Kind::userFollowers;
         });
         w.leave("the followers", followers, UserTableVC::kBackButtonIdentifier);
         w.tapText(UserProfileVC::kPostCountIdentifier);
         auto posts = w.arrive<UserPostTableVC>(
             "the user's posts", [&](UserPostTableVC& list) { return !list.posts().empty(); });
         w.leave("the user's posts", posts, "UserPostTableVC.back");
         w.eachTab("the author's profile", {{"UserProfileVC.tab1", "dazzoed"},
                                            {"UserProfileVC.tab2", "lookbooks"},
                                            {"UserProfileVC.tab0", "info"}});
         w.leave("the author's profile", profile, UserProfileVC::kMenuButtonIdentifier);
       }},
      {"comments (CommentVC) of a post",
       [](AppWalk& w) {
         w.tab(2);
         w.tap(By::identifier("PostTableCell.comment"));
         auto comments = w.arrive<CommentVC>("the comments", [&](CommentVC&) {
           return w.screen().exists(By::identifier(CommentVC::kCaptionIdentifier));
         });
         w.leave("the comments", comments, CommentVC::kBackIdentifier);
       }},
      {"a hashtag's posts (HashtagPostVC) from a post's caption",
       [](AppWalk& w) {
         w.tab(2);
         w.tapHashtag();
         auto posts = w.arrive<HashtagPostVC>(
             "the hashtag's posts", [](HashtagPostVC& list) { return !list.posts().empty(); });
         w.leave("the hashtag's posts", posts, "HashtagPostVC.back");
       }},
      {"a post's likers (UserTableVC)",
       [](AppWalk& w) {
         w.tab(2);
         // Waits for a like label with text inside the window; tapText then picks the same topmost
         // label.
         w.wait("a post with likes", [&] {
           auto label = w.onScreen(By::identifier("PostTableCell.likeLabel"));
           auto text = std::dynamic_pointer_cast<kit::Label>(label);
           return text && !text->text().empty();
         });
         w.tapText("PostTableCell.likeLabel");
         auto likers = w.arrive<UserTableVC>("the likers", [&](UserTableVC& t) {
           return t.type.kind == UserTableType::Kind::postLikers &&
                  w.rows(UserTableVC::kTableIdentifier) > 0;
         });
         w.leave("the likers", likers, UserTableVC::kBackButtonIdentifier);
       }},
      {"new post (NewPostVC) and the lookbook list to post from (MyFoliosVC)",
       [](AppWalk& w) {
         w.tab(2);
         w.tap(By::identifier(MyVrellVC::kAddPostIdentifier));
         auto newPost = w.arrive<NewPostVC>("the new post screen");
         w.tap(By::identifier(NewPostVC::kFolioButtonIdentifier));
         auto folios = w.arrive<MyFoliosVC>("my lookbooks", [&](MyFoliosVC&) {
           return w.screen().exists(By::identifier(MyFoliosVC::kFolioCollectionViewIdentifier));
         });
         w.leave("my lookbooks", folios, MyFoliosVC::kMenuButtonIdentifier);
         w.leave("the new post screen", newPost, NewPostVC::kCloseIdentifier);
       }},
      {"the photo picker (MediaPicker) and the post editor (EditPostVC) from a new post",
       [](AppWalk& w) {
         w.tab(2);
         w.tap(By::identifier(MyVrellVC::kAddPostIdentifier));
         auto newPost = w.arrive<NewPostVC>("the new post screen");
         w.tap(By::identifier(NewPostVC::kPhotoButtonIdentifier));
         // The picker is ready when its library grid has items and the first cell's thumbnail has
         // been read, so the picture is not taken with blank cells. The grid shows the files of
         // the folder named by MediaPicker's setting, such as the one stockMediaLibrary writes.
         auto picker = w.arrive<kit::MediaPicker>("the photo picker", [&](kit::MediaPicker&) {
           if (w.items(kit::MediaPicker::kLibraryGridIdentifier) == 0)
             return false;
           // The first file's thumbnail, read on the library's own thread, is in.
           auto grid = w.view<kit::CollectionView>(kit::MediaPicker::kLibraryGridIdentifier);
           auto cell = std::dynamic_pointer_cast<kit::MediaLibraryCell>(
               grid->cellForItem(kit::IndexPath::forItem(0, 0)));
           return cell && cell->thumbnailView()->image() != nullptr;
         });
         w.tapItem(kit::MediaPicker::kLibraryGridIdentifier, 0, 0);
         w.tap(By::identifier(kit::MediaPicker::kDoneIdentifier));
         auto editor = w.arrive<EditPostVC>("the post editor");
         w.leave("the post editor", editor);
         w.leave("the photo picker", picker, kit::MediaPicker::kCancelIdentifier);
         w.leave("the new post screen", newPost, NewPostVC::kCloseIdentifier);
       }},
      {"the add-to-lookbooks sheet (QuickOptionsVC) from a held heart on an item",
       [](AppWalk& w) {
         w.home();
         w.tapItem("VoteItemSlideCollectionCell.list", 0, 0);
         auto item = w.arrive<ClothItemDetailVC>("the item screen", [](ClothItemDetailVC& i) {
           return i.clothItem() && !i.clothItem()->id.empty();
         });
         // Holding the heart, rather than tapping it, opens the add-to-lookbooks sheet.
         w.hold(By::identifier(ClothItemDetailVC::kFavoritedButtonIdentifier));
         auto sheet = w.arrive<QuickOptionsVC>(
             "the add-to-lookbooks sheet",
             [&](QuickOptionsVC& q) { return item && q.clothItem == item->clothItem(); });
         w.leave("the add-to-lookbooks sheet", sheet, QuickOptionsVC::kCloseButtonIdentifier);
         w.leave("the item screen", item, ClothItemDetailVC::kBackButtonIdentifier);
       }},
      {"the lookbook editor (EditFolioVC) with ten items, a new lookbook begun from an item's "
       "add-to-lookbooks sheet and filled through the item picker (AddItemsVC)",
       [](AppWalk& w) {
         w.home();
         w.tapItem("VoteItemSlideCollectionCell.list", 0, 0);
         auto item = w.arrive<ClothItemDetailVC>("the item screen", [](ClothItemDetailVC& i) {
           return i.clothItem() && !i.clothItem()->id.empty();
         });
         w.hold(By::identifier(ClothItemDetailVC::kFavoritedButtonIdentifier));
         w.arrive<QuickOptionsVC>("the add-to-lookbooks sheet");
         w.tap(By::identifier(QuickOptionsVC::kCreateNewFolioButtonIdentifier));
         auto editor = w.arrive<EditFolioVC>("the new lookbook's editor");
         w.tap(By::identifier(EditFolioVC::kAddButtonIdentifier));
         auto picker = w.arrive<AddItemsVC>(
             "the item picker", [](AddItemsVC& p) { return !p.favoriteClothItems().empty(); });
         // The number of items in the lookbook being edited, or 0 without an editor.
         const auto count = [&] { return editor ? editor->folioItem()->clothItems.size() : 0u; };
         // Adds items of `grid` with their cards' add buttons, up to ten in the lookbook.
         const auto addFrom = [&](kit::CollectionView& grid, int available) {
           // Stops at ten items. Example: six favourites add six, then four cards of a category
           // bring the lookbook to ten and the rest are left.
           for (int i = 0; i < available && count() < 10; ++i) {
             const auto path = kit::IndexPath::forItem(i, 0);
             // Each card is scrolled to the middle and settled before its cell is looked up; a
             // card without a cell or without an add button is passed over.
             grid.scrollToItem(path, kit::CollectionView::ScrollPosition::centeredVertically,
                               false);
             w.settle();
             auto cell = grid.cellForItem(path);
             if (auto add = cell ? ScreenDriver(cell).find(
                                       By::identifier(ClothItemView::kAddToFolioButtonIdentifier))
                                 : nullptr)
               w.tapView(*add);
           }
         };
         if (picker) {
           // The person's favourites first, then a category's items.
           addFrom(*picker->favoriteCollectionView(),
                   static_cast<int>(picker->favoriteClothItems().size()));
           if (count() < 10) {
             // Tab 1 of the item picker, the first collapsible header and its first row lead to a
             // category's items.
             w.tap(By::identifier(std::string(AddItemsVC::kTabPrefix) + ".tab1"));
             w.tap(By::identifier(kit::CollapsibleTableViewController::headerIdentifier(0)));
             w.tapRow(kit::CollapsibleTableViewController::kTableIdentifier, 0, 0);
             auto category = w.arrive<CollectionsVC>(
                 "the item picker's category",
                 [](CollectionsVC& c) { return c.clothItems && !c.clothItems->empty(); });
             if (category)
               addFrom(*category->dazzoableView()->collectionView(),
                       static_cast<int>(category->clothItems->size()));
             w.leave("the item picker's category", category);
           }
           // Fails the step when favourites and the category together gave fewer than ten items.
           w.wait("ten items in the lookbook", [&] { return count() >= 10; });
           w.leave("the item picker", picker, AddItemsVC::kBackButtonIdentifier);
         }
         w.arrive<EditFolioVC>("the lookbook editor with ten items");
         w.tap(By::identifier(EditFolioVC::kCloseButtonIdentifier));
         // Discard closes the new lookbook without saving it.
         w.driver().tapAlertAction("Discard");
         w.settle();
         w.wait("the lookbook editor to close", [&] { return !w.shown<EditFolioVC>(); });
         // The sheet can still be shown under the closed editor; it is left only if it is.
         if (w.shown<QuickOptionsVC>())
           w.leave("the add-to-lookbooks sheet", w.shown<QuickOptionsVC>(),
                   QuickOptionsVC::kCloseButtonIdentifier);
         w.leave("the item screen", item, ClothItemDetailVC::kBackButtonIdentifier);
       }},
      {"home search (HomeGlobalSearchVC) from the home's held search button",
       [](AppWalk& w) {
         w.home();
         w.hold(By::identifier(FeedVC::kSearchButtonIdentifier));
         auto search = w.arrive<HomeGlobalSearchVC>("the home search", [](HomeGlobalSearchVC& h) {
           return !h.clothItems().empty() && !h.designers().empty();
         });
         // search is null only after a failed arrive, which has already thrown; the tab list ends
         // on tab0 so the items tab shows last.
         if (search)
           w.eachTab("the home search", {{"HomeGlobalSearchVC.tab1", "designers"},
                                         {"HomeGlobalSearchVC.tab2", "categories"},
                                         {"HomeGlobalSearchVC.tab3", "tags"},
                                         {"HomeGlobalSearchVC.tab0", "items"}});
         w.leave("the home search", search, HomeGlobalSearchVC::kCloseButtonIdentifier);
       }},
      {"designer rooms (DesignerRoomVC) and a room (RoomDetailVC) from an offer's designer page",
       [](AppWalk& w) {
         w.tab(4);
         // The third offer is from a designer with a showroom.
         w.tapRow(OffersViewController::kTableIdentifier, 0, 2);
         auto designer = w.arrive<DesignerVC>("the offer's designer page");
         w.tap(By::identifier(DesignerVC::kRoomsIdentifier));
         auto rooms = w.arrive<DesignerRoomVC>(
             "the designer's rooms", [](DesignerRoomVC& r) { return !r.roomsList().empty(); });
         w.tapRow(DesignerRoomVC::kTableIdentifier, 0, 0);
         auto room =
             w.arrive<RoomDetailVC>("the room", [](RoomDetailVC& r) { return !r.items().empty(); });
         w.leave("the room", room, RoomDetailVC::kBackIdentifier);
         w.leave("the designer's rooms", rooms, DesignerRoomVC::kBackIdentifier);
         w.leave("the offer's designer page", designer, DesignerVC::kBackIdentifier);
       }},
      {"spotlight tab (SpotlightTabVC) and an article (SpotlightDetailVC)",
       [](AppWalk& w) {
         w.tab(3);
         w.arriveWithRows<SpotlightTabVC>("the spotlight tab", SpotlightTabVC::kTableIdentifier);
         w.tapRow(SpotlightTabVC::kTableIdentifier, 0, 0);
         auto article = w.arriveWithRows<SpotlightDetailVC>("the article",
                                                            SpotlightDetailVC::kTableIdentifier);
         w.leave("the article", article, SpotlightDetailVC::kBackIdentifier);
       }},
      {"offers tab (OffersViewController) and an offer's designer page",
       [](AppWalk& w) {
         w.tab(4);
         w.arriveWithRows<OffersViewController>("the offers",
                                                OffersViewController::kTableIdentifier);
         w.tapRow(OffersViewController::kTableIdentifier, 0, 0);
         auto designer =
             w.arrive<DesignerVC>("the offer's designer page with its items", designerPageHasItems);
         w.leave("the offer's designer page", designer, DesignerVC::kBackIdentifier);
       }},
  };
}

// Steps that start from the side menu opened on the home; each ends by closing the menu, so run
// finds the main tab bar without it.
std::vector<AppWalk::Step> AppWalk::menuSteps() {
  return {
      {"weekly contest (ContestVC), its leaderboard (UserTableVC), past winners (PastWinnersVC), "
       "a winning lookbook (FolioDetailVC) and the contest's post feed (MyVrellVC)",
       [](AppWalk& w) {
         w.menuRow(MenuRowID::contest);
         auto contest = w.arrive<ContestVC>("the weekly contest",
                                            [&](ContestVC&) { return currentContest != nullptr; });
         w.tap(By::identifier(ContestVC::kLeaderboardIdentifier));
         auto leaderboard = w.arrive<UserTableVC>("the leaderboard", [](UserTableVC& t) {
           return t.type.kind == UserTableType::Kind::contestLeaderboard;
         });
         // The leaderboard's right button leads to past winners.
         w.tap(By::identifier(UserTableVC::kRightButtonIdentifier));
         auto winners = w.arrive<PastWinnersVC>("past winners", [&](PastWinnersVC&) {
           return w.items(PastWinnersVC::kCollectionIdentifier) > 0;
         });
         w.tapItem(PastWinnersVC::kCollectionIdentifier, 0, 0);
         auto lookbook = w.arrive<FolioDetailVC>("the winning lookbook");
         w.leave("the winning lookbook", lookbook, FolioDetailVC::kBackButtonIdentifier);
         w.leave("past winners", winners, PastWinnersVC::kBackIdentifier);
         w.leave("the leaderboard", leaderboard, UserTableVC::kBackButtonIdentifier);
         w.tap(By::identifier(ContestVC::kSubmitIdentifier));
         auto feed = w.arrive<MyVrellVC>("the contest's post feed", [](MyVrellVC& f) {
           // The feed is in its contest style without a submission of the member's and has posts.
           return f.style() == MyVrellVCStyle::contestNoSubmission && !f.posts().empty();
         });
         w.leave("the contest's post feed", feed);
         w.leave("the weekly contest", contest, ContestVC::kBackIdentifier);
         w.closeMenu();
       }},
      {"rewards (RewardsVC), whose menu row has no height and so is chosen by the menu's table",
       [](AppWalk& w) {
         auto menu = w.menuRow(MenuRowID::contest);
         auto contest = w.arrive<ContestVC>("the weekly contest");
         w.leave("the weekly contest", contest, ContestVC::kBackIdentifier);
         // With its row of no height it cannot be tapped on screen, so the row is selected by
         // calling the menu's selection handler with its index path, on the menu that is still
         // open after the contest.
         menu->didSelectRowAt(*menu->tableView(), MenuRows::indexPath(MenuRowID::rewards));
         auto rewards = w.arriveWithRows<RewardsVC>("the rewards", RewardsVC::kTableIdentifier);
         w.leave("the rewards", rewards, RewardsVC::kBackIdentifier);
         w.closeMenu();
       }},
      {"own profile (UserProfileVC) and the profile editor (ProfileEditVCContainer)",
       [](AppWalk& w) {
         w.menuRow(MenuRowID::profile);
         auto profile = w.arrive<UserProfileVC>("the own profile", [&](UserProfileVC&) {
           return w.onScreen(By::identifier(UserProfileVC::kEditButtonIdentifier)) != nullptr;
         });
         w.tap(By::identifier(UserProfileVC::kEditButtonIdentifier));
         w.driver().tapAlertAction("Edit Profile Info");
         w.settle();
         auto editor = w.arrive<ProfileEditVCContainer>("the profile editor");
         w.leave("the profile editor", editor, ProfileEditVCContainer::kBackButtonIdentifier);
         w.leave("the own profile", profile, UserProfileVC::kMenuButtonIdentifier);
         w.closeMenu();
       }},
      {"favourites (FavoritesVC) and their tabbed search (GlobalSearchVC)",
       [](AppWalk& w) {
         w.menuRow(MenuRowID::favorites);
         auto favorites = w.arrive<FavoritesVC>("the favourites", [](FavoritesVC& f) {
           return !f.designers().empty() && !f.clothItems().empty();
         });
         w.eachTab("the favourites", {{"FavoritesVC.tab1", "items"},
                                      {"FavoritesVC.tab2", "lookbooks"},
                                      {"FavoritesVC.tab0", "designers"}});
         w.tap(By::identifier(FavoritesVC::kSearchButtonIdentifier));
         auto search = w.arrive<GlobalSearchVC>("the favourites' tabbed search");
         w.leave("the favourites' tabbed search", search, GlobalSearchVC::kCloseButtonIdentifier);
         // Its menu button leads back to the menu.
         w.leave("the favourites", favorites, FavoritesVC::kMenuButtonIdentifier);
         w.arrive<MenuTableVC>("the side menu again");
         w.closeMenu();
       }},
      {"my lookbooks (MyFoliosVC) from the menu, a lookbook made there and saved, opened to edit "
       "(FolioDetailVC), its editor (EditFolioVC) and item picker (AddItemsVC), then deleted",
       [](AppWalk& w) {
         // True when the topmost presented controller is an alert.
         const auto alertShows = [&] {
           return std::dynamic_pointer_cast<kit::AlertController>(w.driver().topMostPresented()) !=
                  nullptr;
         };
         w.menuRow(MenuRowID::myLookbooks);
         // The demo member starts without lookbooks: the list says so, and one is made here.
         auto folios = w.arrive<MyFoliosVC>("my lookbooks from the menu", [&](MyFoliosVC&) {
           return w.onScreen(By::identifier(MyFoliosVC::kEmptyIdentifier)) != nullptr;
         });
         w.tap(By::identifier(MyFoliosVC::kAddButtonIdentifier));
         auto made = w.arrive<EditFolioVC>("the new lookbook's editor");
         w.tap(By::identifier(EditFolioVC::kAddButtonIdentifier));
         auto picker = w.arrive<AddItemsVC>(
             "the item picker", [](AddItemsVC& p) { return p.favoriteClothItems().size() >= 2; });
         if (picker) {
           // Adds the first two favourites by their cards' add buttons, without scrolling, as both
           // are awaited by the picker's arrive.
           for (int i = 0; i < 2; ++i) {
             auto cell =
                 picker->favoriteCollectionView()->cellForItem(kit::IndexPath::forItem(i, 0));
             if (auto add = cell ? ScreenDriver(cell).find(
                                       By::identifier(ClothItemView::kAddToFolioButtonIdentifier))
                                 : nullptr)
               w.tapView(*add);
           }
         }
         w.leave("the item picker", picker, AddItemsVC::kBackButtonIdentifier);
         // A title is typed before saving; saving closes the editor.
         w.screen().type(By::identifier(EditFolioVC::kTitleTextfieldIdentifier), "Park walk");
         w.tap(By::identifier(EditFolioVC::kSaveButtonIdentifier));
         w.wait("the new lookbook to be saved", [&] { return made && !w.shown<EditFolioVC>(); });
         // The banner that says so slides away from over the bars.
         w.screen().wait(UIUtil::kBannerDuration + kit::Banner::kAnimationDuration);
         w.wait("the saved banner to go",
                [&] { return !w.screen().exists(By::identifier(kit::Banner::kIdentifier)); });
         w.arrive<MyFoliosVC>("my lookbooks with a saved lookbook",
                              [](MyFoliosVC& f) { return !f.folioItems().empty(); });

         w.tapItem(MyFoliosVC::kFolioCollectionViewIdentifier, 0, 0);
         // A lookbook of the member's own opens in the edit type of the detail screen.
         w.arrive<FolioDetailVC>("an own lookbook", [](FolioDetailVC& d) {
           return d.type() == FolioDetailVCType::edit;
         });
         // On an own lookbook the heart button opens an alert of options, from which edit is
         // chosen.
         w.tap(By::identifier(FolioDetailVC::kFavoritedButtonIdentifier));
         w.wait("the lookbook's edit options", alertShows);
         w.driver().tapAlertAction(FolioDetailVC::kEditAction);
         w.settle();
         auto editor = w.arrive<EditFolioVC>("the editor of a saved lookbook");
         w.tap(By::identifier(EditFolioVC::kAddButtonIdentifier));
         auto more = w.arrive<AddItemsVC>("the item picker of a saved lookbook", [](AddItemsVC& p) {
           return !p.favoriteClothItems().empty();
         });
         if (more) {
           // The last row ends above the edit-mode banner.
           w.screen().scroll(*more->favoriteCollectionView(), {0, 10000});
           w.settle();
           w.shows("the item picker scrolled to its end");
         }
         w.leave("the item picker", more, AddItemsVC::kBackButtonIdentifier);
         w.arrive<EditFolioVC>("the editor of a saved lookbook");
         w.tap(By::identifier(EditFolioVC::kCloseButtonIdentifier));
         w.driver().tapAlertAction("Discard");
         w.settle();
         // Closing the editor leaves the own lookbook's detail screen shown again.
         w.wait("the lookbook editor to close", [&] { return editor && !w.shown<EditFolioVC>(); });

         // Deleted again, so the demo member is left as found.
         w.tap(By::identifier(FolioDetailVC::kFavoritedButtonIdentifier));
         // The same heart button's delete option asks for a confirmation before deleting.
         w.driver().tapAlertAction(FolioDetailVC::kDeleteAction);
         w.settle();
         w.wait("the delete to ask first", alertShows);
         w.driver().tapAlertAction("Confirm");
         w.settle();
         w.wait("the lookbook to be deleted", [&] {
           // Deleting leaves the detail screen and empties the list of my lookbooks again.
           return !w.shown<FolioDetailVC>() && folios && folios->folioItems().empty();
         });
         // Its menu button leads back to the menu.
         w.leave("my lookbooks", folios, MyFoliosVC::kMenuButtonIdentifier);
         w.arrive<MenuTableVC>("the side menu again");
         w.closeMenu();
       }},
      {"the article list (SpotlightVC) and an article (SpotlightDetailVC)",
       [](AppWalk& w) {
         w.menuRow(MenuRowID::spotlight);
         auto list =
             w.arriveWithRows<SpotlightVC>("the article list", SpotlightVC::kTableIdentifier);
         w.tapRow(SpotlightVC::kTableIdentifier, 0, 0);
         auto article = w.arriveWithRows<SpotlightDetailVC>("the article",
                                                            SpotlightDetailVC::kTableIdentifier);
         w.leave("the article", article, SpotlightDetailVC::kBackIdentifier);
         w.leave("the article list", list, "SpotlightVC.back");
         w.closeMenu();
       }},
      {"send feedback (SendFeedbackVC)",
       [](AppWalk& w) {
         w.menuRow(MenuRowID::sendFeedback);
         auto feedback = w.arrive<SendFeedbackVC>("send feedback");
         // Send shows once there is text and editing is done; the walk leaves no draft behind.
         const std::string text = "Love the new lookbooks";
         w.screen().type(By::identifier(SendFeedbackVC::kTextViewIdentifier), text);
         w.tap(By::identifier(SendFeedbackVC::kDoneIdentifier));
         // Send counts as shown once its alpha is fully 1.
         if (w.wait("the feedback's Send to show", [&] {
               auto send = w.view<kit::View>(SendFeedbackVC::kSendIdentifier);
               return send && send->alpha() >= 1;
             }))
           w.shows("send feedback with its text");
         // The text is ASCII, so its byte count equals the number of characters to delete.
         w.screen().deleteBackward(
             *w.screen().find(By::identifier(SendFeedbackVC::kTextViewIdentifier)),
             static_cast<int>(text.size()));
         // Done again, with the text view emptied, before leaving.
         w.tap(By::identifier(SendFeedbackVC::kDoneIdentifier));
         w.leave("send feedback", feedback, SendFeedbackVC::kBackIdentifier);
         w.closeMenu();
       }},
      {"terms of use and privacy policy (WebDisplayVC)",
       [](AppWalk& w) {
         // Both pages are the same WebDisplayVC; each is reached from the home through the menu
         // and the menu is closed after each.
         for (const auto& [row, name] :
              {std::pair{MenuRowID::termsOfUse, "the terms of use"},
               std::pair{MenuRowID::privacyPolicy, "the privacy policy"}}) {
           w.menuRow(row);
           auto page = w.arrive<WebDisplayVC>(name);
           w.leave(name, page, WebDisplayVC::kBackIdentifier);
           w.closeMenu();
         }
       }},
      {"settings (SettingsVC) and blocked accounts (UserTableVC)",
       [](AppWalk& w) {
         w.menuRow(MenuRowID::settings);
         auto settings = w.arrive<SettingsVC>("settings");
         // Row 0 of section 0 of settings leads to the blocked accounts.
         w.tapRow(SettingsVC::kTableIdentifier, 0, 0);
         auto blocked = w.arrive<UserTableVC>("blocked accounts", [](UserTableVC& t) {
           return t.type.kind == UserTableType::Kind::blockedList;
         });
         w.leave("blocked accounts", blocked, UserTableVC::kBackButtonIdentifier);
         w.leave("settings", settings, SettingsVC::kBackIdentifier);
         w.closeMenu();
       }},
  };
}

}  // namespace support
