#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "src/app/AppHooks.hpp"
#include "src/app/IntroPageVC.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/app/MenuTableContainer.hpp"
#include "src/app/MenuTableVC.hpp"
#include "src/app/SendFeedbackVC.hpp"
#include "src/app/SettingsVC.hpp"
#include "src/app/SideDrawerController.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/WebDisplayVC.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::By;
using support::SwipeDirection;
using tavlin::AppUtil;
using tavlin::MenuRow;
using tavlin::MenuRowID;
using tavlin::MenuRows;
using tavlin::MenuTableContainer;
using tavlin::MenuTableVC;

// Tests of the side menu, shown inside the app's drawer controller both as the signed-out root
// (`loginDeck`) and as the main root around the tab bar. The fixture installs the app hooks and
// counts didCloseMenu notes. Its helpers install a root, open the left side, reach the menu
// container and its table by identifier, and tap rows through the id-to-index-path mapping in
// `MenuRows`. The tests cover menu width against screen width, which root listens as delegate,
// closing, status bar style, row heights per sign-in state, the contest setting, what each row
// opens, rows outside the list, member-only rows, log-out and guest log-in, and release with the
// drawer. Several tests swap screen factories in `Screens::shared()` to count openings.
class MenuTableTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // The base setup runs first, and the hooks are installed before any root is shown. The observer
  // token is stored in `closed_` so the observation lasts as long as the fixture does.
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::AppHooks::install();
    auto& center = kit::NotificationCenter::defaultCenter();
    closed_ = center.addObserver(tavlin::NotificationName::didCloseMenu, nullptr,
                                 [this](const auto&) { ++closedNotes; });
  }

  // The signed-out root's drawer (sign-in screen in the centre) as the window's root.
  std::shared_ptr<tavlin::SideDrawerController> showLoginDeck() {
    return install(AppUtil::loginDeck());
  }
  // The main root: the tab bar in the centre.
  std::shared_ptr<tavlin::SideDrawerController> showMainRoot() {
    // This call sets the window's root itself, so the drawer is read back from the window and is
    // null if that root is not a `SideDrawerController`.
    AppUtil::showMainPageVC();
    settle();
    return std::dynamic_pointer_cast<tavlin::SideDrawerController>(window().rootViewController());
  }
  // The cast yields null for a root of another kind, which the tests then assert against.
  std::shared_ptr<tavlin::SideDrawerController> install(std::shared_ptr<kit::ViewController> root) {
    window().setRootViewController(root);
    settle();
    return std::dynamic_pointer_cast<tavlin::SideDrawerController>(root);
  }
  void openMenu(kit::DrawerController& drawer) {
    drawer.open(kit::DrawerSide::left, true);
    settle();
  }
  MenuTableContainer& container(kit::DrawerController& drawer) {
    // The `static_cast` relies on the left side being a `MenuTableContainer`; BothRootsAreDrawers
    // checks that with a dynamic cast for both roots.
    return static_cast<MenuTableContainer&>(*drawer.leftViewController());
  }
  kit::TableView& table() {
    return static_cast<kit::TableView&>(
        *screen().find(By::identifier(MenuTableVC::kTableIdentifier)));
  }
  double rowHeight(MenuRowID row) {
    // The height comes from the table's rectangle for the row, so a hidden row reads as 0 rather
    // than being absent.
    return table().rectForRow(MenuRows::indexPath(row)).size.height;
  }
  void tapRow(MenuRowID row) {
    driver().tapRow(table(), MenuRows::indexPath(row));
    settle();
  }

  // The contest row opens a plain screen, counted in `contests`.
  void countContests() {
    // Replaces the contest screen factory, so each contest opening is counted and yields a plain
    // controller.
    tavlin::Screens::shared().makeContestVC = [this] {
      ++contests;
      return std::make_shared<kit::ViewController>();
    };
  }

  int closedNotes = 0;
  int contests = 0;

 private:
  kit::ObserverToken closed_;
};

TEST_F(MenuTableTest, TheMenuSideIsAtMost270PointsOrEightyFivePercentOfTheScreen) {
  struct Case {
    double screenWidth;
    double menuWidth;
  };
  // The width is the smaller of 270 and 85 percent of the screen. 390, 375 and 320 give 331.5,
  // 318.75 and 272, all capped to 270, while 300 gives 255.
  for (const Case& c : {Case{390, 270}, Case{375, 270}, Case{320, 270}, Case{300, 255}}) {
    SCOPED_TRACE(c.screenWidth);
    // The screen bounds are set before the deck is built, and the menu built alone below must take
    // that size.
    kit::Screen::main().setBounds({0, 0, c.screenWidth, 700});
    auto drawer = showLoginDeck();
    ASSERT_TRUE(drawer);
    EXPECT_FALSE(drawer->isPanningEnabled());
    EXPECT_DOUBLE_EQ(drawer->leftViewController()->preferredContentSize.width, c.menuWidth);
    EXPECT_DOUBLE_EQ(drawer->leftViewController()->preferredContentSize.height, 700);
    EXPECT_DOUBLE_EQ(drawer->leftDrawerWidth(), c.menuWidth);
    const auto alone = std::make_shared<MenuTableVC>();
    // A menu made on its own, never placed in a drawer, already has the menu's size before any
    // layout pass.
    EXPECT_DOUBLE_EQ(alone->view()->bounds().width(), c.menuWidth) << "from the start";
    EXPECT_DOUBLE_EQ(alone->view()->bounds().height(), 700) << "from the start";
    // The rows are as wide as the menu, the log-out arrow at the end of its row.
    openMenu(*drawer);
    const auto logOut = container(*drawer).menuTable()->cell(MenuRowID::logOut);
    const auto arrowButton = container(*drawer).menuTable()->pictureButton(MenuRowID::logOut);
    ASSERT_TRUE(logOut && arrowButton) << "the log-out row and its arrow";
    const auto& arrow = *arrowButton;
    EXPECT_DOUBLE_EQ(logOut->bounds().width(), c.menuWidth);
    // The arrow's frame in the row's coordinates must end within the row's last 10 points, so 260
    // to 270 on a 270-point menu.
    const auto arrowFrame = arrow.convertRectTo(arrow.bounds(), logOut.get());
    EXPECT_LE(arrowFrame.maxX(), c.menuWidth);
    EXPECT_GE(arrowFrame.maxX(), c.menuWidth - 10);
  }
}

TEST_F(MenuTableTest, BothRootsAreDrawersWithTheMenuAndOnlyTheSignInScreenListens) {
  auto deck = showLoginDeck();
  ASSERT_TRUE(deck);
  EXPECT_TRUE(std::dynamic_pointer_cast<MenuTableContainer>(deck->leftViewController()));
  // The sign-in screen hears the menu open and close.
  ASSERT_TRUE(deck->delegate());
  // On the signed-out root, the drawer's delegate is the centre sign-in screen itself; the main
  // root below has none.
  EXPECT_EQ(deck->delegate(),
            std::dynamic_pointer_cast<kit::DrawerControllerDelegate>(deck->centerViewController()));

  auto main = showMainRoot();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->centerViewController(), tavlin::currentMainTabBC);
  EXPECT_TRUE(std::dynamic_pointer_cast<MenuTableContainer>(main->leftViewController()));
  EXPECT_FALSE(main->delegate());
  EXPECT_FALSE(main->isPanningEnabled());
}

TEST_F(MenuTableTest, ALeftSwipeOrTheCloseButtonClosesTheMenuAndTellsTheApp) {
  auto drawer = showLoginDeck();
  openMenu(*drawer);
  ASSERT_EQ(drawer->openedSide(), kit::DrawerSide::left);

  // A swipe to the right on an open left menu leaves it open and posts no note.
  screen().swipe(*container(*drawer).view(), SwipeDirection::right);
  settle();
  EXPECT_EQ(drawer->openedSide(), kit::DrawerSide::left) << "a right swipe does nothing";
  EXPECT_EQ(closedNotes, 0);

  // Each closing is told twice here: by the menu itself and by the landing screen, the signed-out
  // drawer's delegate, once the side has closed.
  screen().swipe(*container(*drawer).view(), SwipeDirection::left);
  settle();
  EXPECT_EQ(drawer->openedSide(), kit::DrawerSide::none);
  // One closing yields two notes, from the menu and from the sign-in screen as delegate, so the
  // second closing by the button brings the count to 4.
  EXPECT_EQ(closedNotes, 2);

  openMenu(*drawer);
  screen().tap(By::identifier(MenuTableContainer::kCloseIdentifier));
  settle();
  EXPECT_EQ(drawer->openedSide(), kit::DrawerSide::none);
  EXPECT_EQ(closedNotes, 4);
}

TEST_F(MenuTableTest, TheStatusBarFollowsTheMenuWhileItShows) {
  auto drawer = showLoginDeck();
  // `isMenuHidden` tracks the menu. The status bar is light while the menu shows and returns to
  // the centre screen's own style after it closes.
  EXPECT_TRUE(tavlin::isMenuHidden);
  const auto centreStyle = drawer->centerViewController()->preferredStatusBarStyle();
  EXPECT_EQ(kit::Application::shared().statusBarStyle(), centreStyle);
  openMenu(*drawer);
  EXPECT_FALSE(tavlin::isMenuHidden);
  EXPECT_EQ(kit::Application::shared().statusBarStyle(), kit::StatusBarStyle::lightContent);
  drawer->close(true);
  settle();
  EXPECT_TRUE(tavlin::isMenuHidden);
  EXPECT_EQ(kit::Application::shared().statusBarStyle(), centreStyle);
}

TEST_F(MenuTableTest, RowsFollowTheSignInState) {
  struct Case {
    const char* name;
    bool signedIn;
    bool guest;
    double profileAndSettings;
    std::string logoutText;
    bool logoutTakesTouches;
    double arrowAlpha;
  };
  // A signed-in user sees profile and settings at 50 points and an active "Log Out". A guest sees
  // them hidden and an active "Log in". A visitor, neither signed in nor a guest, gets a "Log Out"
  // row that takes no touches, with its arrow at half alpha.
  const Case cases[] = {{"signed in", true, false, 50, "Log Out", true, 1},
                        {"guest", false, true, 0, "Log in", true, 1},
                        {"visitor", false, false, 0, "Log Out", false, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no user and sets the guest flag explicitly before the deck is built.
    tavlin::currentUser = nullptr;
    if (c.signedIn)
      signIn("u-1", "ada");
    tavlin::isGuestSession = c.guest;
    auto drawer = showLoginDeck();
    openMenu(*drawer);
    EXPECT_EQ(rowHeight(MenuRowID::contest), 50) << "the contest shows when nothing is stored";
    EXPECT_EQ(rowHeight(MenuRowID::rewards), 0) << "rewards never show";
    EXPECT_EQ(rowHeight(MenuRowID::faq), 0);
    EXPECT_EQ(rowHeight(MenuRowID::profile), c.profileAndSettings);
    EXPECT_EQ(rowHeight(MenuRowID::settings), c.profileAndSettings);
    for (MenuRowID shown : {MenuRowID::favorites, MenuRowID::myLookbooks, MenuRowID::spotlight,
                            MenuRowID::sendFeedback, MenuRowID::termsOfUse,
                            MenuRowID::privacyPolicy, MenuRowID::logOut})
      EXPECT_EQ(rowHeight(shown), 50) << MenuRows::row(shown).name;
    auto menu = container(*drawer).menuTable();
    const auto logOut = menu->cell(MenuRowID::logOut);
    EXPECT_EQ(logOut->textLabel()->text(), c.logoutText);
    EXPECT_EQ(logOut->isUserInteractionEnabled(), c.logoutTakesTouches);
    // The row's arrow and the panel's close cross are drawn pictures; the arrow, drawn in its
    // button's tint, dims with the row, and ends inside it.
    ASSERT_TRUE(menu->pictureButton(MenuRowID::logOut));
    const auto& arrow = *menu->pictureButton(MenuRowID::logOut);
    EXPECT_LE(arrow.convertRectTo(arrow.bounds(), logOut.get()).maxX(), logOut->bounds().width());
    // The arrow is the named picture with no title, and its tint alpha carries the row's dimming.
    EXPECT_EQ(arrow.currentImage(), kit::Image::named(tavlin::BarControls::kLogOutArrowName));
    EXPECT_FALSE(arrow.currentTitle());
    EXPECT_DOUBLE_EQ(arrow.tintColor().alpha, c.arrowAlpha);
    const auto close =
        screen().find<kit::Button>(By::identifier(MenuTableContainer::kCloseIdentifier));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->currentImage(), kit::Image::named(tavlin::BarControls::kCloseLightName));
    EXPECT_FALSE(close->currentTitle());
  }
}

TEST_F(MenuTableTest, TheContestRowFollowsTheAppSettingsWithoutReopening) {
  // The setting is turned off before the deck exists; turning it on and posting the notification
  // must grow the row from 0 to 50 with the menu still open.
  tavlin::defaults().set(false, tavlin::UserDefaultsKey::kShouldShowContest);
  auto drawer = showLoginDeck();
  openMenu(*drawer);
  EXPECT_EQ(rowHeight(MenuRowID::contest), 0);
  tavlin::defaults().set(true, tavlin::UserDefaultsKey::kShouldShowContest);
  kit::NotificationCenter::defaultCenter().post(tavlin::NotificationName::didUpdateAppSettings);
  settle();
  EXPECT_EQ(rowHeight(MenuRowID::contest), 50);
}

TEST_F(MenuTableTest, RowsOpenTheirScreensFullScreenOverTheDrawerWithTheMenuStillOpen) {
  countContests();
  auto drawer = showLoginDeck();
  openMenu(*drawer);
  // Returns null when nothing is presented or the presented controller is not a navigation stack.
  // Otherwise it also checks that the stack's bar is hidden and that it covers the full screen.
  auto presentedRoot = [&]() -> std::shared_ptr<kit::ViewController> {
    auto stack =
        std::dynamic_pointer_cast<kit::NavigationController>(drawer->presentedViewController());
    if (!stack)
      return nullptr;
    EXPECT_TRUE(stack->isNavigationBarHidden());
    EXPECT_EQ(stack->modalPresentationStyle, kit::ModalPresentationStyle::fullScreen);
    return stack->viewControllers().front();
  };
  // Dismisses the presented screen and requires the left menu to be still open under it.
  auto back = [&] {
    drawer->dismiss(false);
    settle();
    EXPECT_EQ(drawer->openedSide(), kit::DrawerSide::left);
  };

  tapRow(MenuRowID::contest);
  EXPECT_EQ(contests, 1);
  EXPECT_TRUE(presentedRoot());
  back();

  tapRow(MenuRowID::sendFeedback);
  EXPECT_TRUE(std::dynamic_pointer_cast<tavlin::SendFeedbackVC>(presentedRoot()));
  back();
  for (auto [option, style] :
       {std::pair{MenuRowID::termsOfUse, tavlin::WebDisplayVC::Style::termsOfUse},
        std::pair{MenuRowID::privacyPolicy, tavlin::WebDisplayVC::Style::privacyPolicy}}) {
    tapRow(option);
    auto page = std::dynamic_pointer_cast<tavlin::WebDisplayVC>(presentedRoot());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->style(), style);
    back();
  }
  // After all these taps, no row is left selected in the table.
  EXPECT_FALSE(table().indexPathForSelectedRow());
}

// Read from the list itself, so that a row added to it is held to its entry here.
TEST_F(MenuTableTest, EveryRowShowsItsTitleAndATapDoesWhatItsEntrySays) {
  // Signed in on the main root, so member rows open their screens instead of asking the person to
  // sign in.
  signIn("u-1", "ada");
  auto drawer = showMainRoot();
  openMenu(*drawer);
  auto menu = container(*drawer).menuTable();
  // Iterates the row list itself; each entry carries its title, picture name, tap kind and screen
  // factory.
  for (const MenuRow& row : tavlin::kMenuRows) {
    SCOPED_TRACE(std::string(row.name));
    const auto path = MenuRows::indexPath(row.id);
    const auto cell = table().cellForRow(path);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell, menu->cell(row.id));
    EXPECT_EQ(cell->accessibilityIdentifier, MenuTableVC::rowIdentifier(row.id));
    EXPECT_EQ(cell->textLabel()->text(), row.title);
    // A row has a picture button exactly when its entry names a picture.
    EXPECT_EQ(static_cast<bool>(menu->pictureButton(row.id)), !row.picture.empty());
    // A row without height is chosen by the table, as nobody can tap it.
    if (rowHeight(row.id) > 0)
      tapRow(row.id);
    else {
      // A row of zero height cannot be tapped on screen, so the table's selection method is called
      // directly with its path.
      menu->didSelectRowAt(table(), path);
      settle();
    }
    const auto presented = drawer->presentedViewController();
    switch (row.tap) {
      case MenuRow::Tap::opens:
      // Both opening kinds present a full-screen stack whose root has the same class as the
      // controller the entry's factory builds.
      case MenuRow::Tap::opensForMembers: {
        auto stack = std::dynamic_pointer_cast<kit::NavigationController>(presented);
        ASSERT_TRUE(stack);
        EXPECT_EQ(stack->modalPresentationStyle, kit::ModalPresentationStyle::fullScreen);
        const auto expected = row.screen();
        ASSERT_TRUE(expected);
        EXPECT_EQ(stack->viewControllers().front()->className(), expected->className());
        break;
      }
      case MenuRow::Tap::logsOut:
        ASSERT_TRUE(driver().alert());
        EXPECT_EQ(driver().alert()->title(), MenuTableVC::kLogOutTitle);
        break;
      case MenuRow::Tap::nothing:
        EXPECT_FALSE(presented);
        break;
    }
    // Dismissing here means the next row starts with nothing presented.
    if (presented) {
      drawer->dismiss(false);
      settle();
    }
  }
  // The log-out row only raised its alert, and no action was chosen, so the user is still signed
  // in.
  EXPECT_TRUE(tavlin::currentUser);
}

TEST_F(MenuTableTest, ARowOutsideTheListOpensNothing) {
  countContests();
  auto drawer = showLoginDeck();
  openMenu(*drawer);
  auto menu = container(*drawer).menuTable();
  // The paths are one past section 0's rows, one past section 1's rows, and section
  // `kSectionCount`, one past the last section, each at row 0 or beyond.
  for (const kit::IndexPath path :
       {kit::IndexPath{0, MenuRows::rowCount(0)}, kit::IndexPath{1, MenuRows::rowCount(1)},
        kit::IndexPath{MenuRows::kSectionCount, 0}}) {
    menu->didSelectRowAt(table(), path);
    settle();
    EXPECT_FALSE(drawer->presentedViewController()) << path.section << "." << path.row;
  }
  // None of those paths may fall through to the contest row's factory.
  EXPECT_EQ(contests, 0);
}

TEST_F(MenuTableTest, TheMembersOwnRowsAskAVisitorToSignInAndTheArticleListOpensForEveryone) {
  int favorites = 0, lookbooks = 0, articles = 0;
  auto& seams = tavlin::Screens::shared();
  // Builds a factory that bumps the given counter by reference and returns a plain controller.
  const auto counting = [](int& opened) {
    return [&opened] {
      ++opened;
      return std::make_shared<kit::ViewController>();
    };
  };
  seams.makeFavoritesVC = counting(favorites);
  seams.makeMyFoliosVC = counting(lookbooks);
  seams.makeSpotlightVC = counting(articles);
  auto drawer = showLoginDeck();
  openMenu(*drawer);
  // Reports whether a full-screen stack with a hidden bar is presented, and dismisses whatever is
  // presented either way.
  auto opened = [&] {
    auto stack =
        std::dynamic_pointer_cast<kit::NavigationController>(drawer->presentedViewController());
    const bool shown = stack && stack->isNavigationBarHidden() &&
                       stack->modalPresentationStyle == kit::ModalPresentationStyle::fullScreen;
    drawer->dismiss(false);
    settle();
    return shown;
  };
  const struct {
    MenuRowID row;
    const char* text;
    int* count;
  } memberRows[] = {{MenuRowID::favorites, "Favorites", &favorites},
                    {MenuRowID::myLookbooks, "My Lookbooks", &lookbooks}};

  for (const auto& row : memberRows) {
    SCOPED_TRACE(row.text);
    EXPECT_TRUE(screen().exists(By::text(row.text)));
    tapRow(row.row);
    // A visitor gets the sign-in alert, and the row's factory is never called.
    ASSERT_TRUE(driver().alert());
    EXPECT_EQ(driver().alert()->title(), "You are not signed in");
    EXPECT_EQ(driver().alert()->message(), "Please sign into your account to do more.");
    EXPECT_EQ(*row.count, 0);
    driver().tapAlertAction("OK");
    settle();
  }
  // The article list needs no account: its factory runs once and its screen opens.
  tapRow(MenuRowID::spotlight);
  EXPECT_EQ(articles, 1);
  EXPECT_TRUE(opened());

  // After signing in, on a fresh main root, each member row calls its factory once and opens.
  signIn("u-1", "ada");
  drawer = showMainRoot();
  openMenu(*drawer);
  for (const auto& row : memberRows) {
    SCOPED_TRACE(row.text);
    tapRow(row.row);
    EXPECT_EQ(*row.count, 1);
    EXPECT_TRUE(opened());
  }
}

TEST_F(MenuTableTest, LogOutAsksFirstAndSignsOut) {
  signIn("u-1", "ada");
  auto drawer = showMainRoot();
  openMenu(*drawer);
  tapRow(MenuRowID::logOut);
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->title(), "Log Out");
  EXPECT_EQ(driver().alert()->message(), "Are you sure?");
  // Cancel leaves the user signed in and keeps the same drawer as root.
  driver().tapAlertAction("Cancel");
  settle();
  EXPECT_TRUE(tavlin::currentUser);
  EXPECT_EQ(window().rootViewController(), drawer);

  tapRow(MenuRowID::logOut);
  // Yes clears the user and replaces the root with the intro pages.
  driver().tapAlertAction("Yes");
  settle();
  EXPECT_FALSE(tavlin::currentUser);
  EXPECT_TRUE(std::dynamic_pointer_cast<tavlin::IntroPageVC>(window().rootViewController()));
}

TEST_F(MenuTableTest, AGuestIsAskedToLogInAndAVisitorsRowDoesNothing) {
  tavlin::isGuestSession = true;
  auto drawer = showLoginDeck();
  openMenu(*drawer);
  tapRow(MenuRowID::logOut);
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->title(), "Log In?");
  EXPECT_EQ(driver().alert()->message(), "To do more, log into your account.");
  // Okay ends the guest session, and the intro pages become the root.
  driver().tapAlertAction("Okay");
  settle();
  EXPECT_FALSE(tavlin::isGuestSession);
  EXPECT_TRUE(std::dynamic_pointer_cast<tavlin::IntroPageVC>(window().rootViewController()));

  // Now neither a guest nor signed in, the person is a visitor, whose log-out row takes no
  // touches, so nothing is presented and the root stays.
  drawer = showLoginDeck();
  openMenu(*drawer);
  tapRow(MenuRowID::logOut);
  EXPECT_FALSE(drawer->presentedViewController()) << "no alert";
  EXPECT_EQ(window().rootViewController(), drawer);
}

TEST_F(MenuTableTest, TheMenuGoesWithItsDrawer) {
  // Only weak handles outlive the block, so once the root is cleared nothing the test holds keeps
  // the menu alive.
  std::weak_ptr<kit::ViewController> container, table;
  {
    auto drawer = showLoginDeck();
    openMenu(*drawer);
    container = drawer->leftViewController();
    table = this->container(*drawer).menuTable();
  }
  window().setRootViewController(nullptr);
  settle();
  EXPECT_TRUE(released(container));
  EXPECT_TRUE(released(table));
  // Each menu class must log exactly one dispose.
  EXPECT_EQ(logged("MenuTableContainer", "dispose"), 1);
  EXPECT_EQ(logged("MenuTableVC", "dispose"), 1);
}

}  // namespace
