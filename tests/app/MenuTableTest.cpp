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
using tavlin::MenuTableContainer;
using tavlin::MenuTableVC;
using Option = tavlin::MenuTableVC::Section2Option;

class MenuTableTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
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
    AppUtil::showMainPageVC();
    settle();
    return std::dynamic_pointer_cast<tavlin::SideDrawerController>(window().rootViewController());
  }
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
    return static_cast<MenuTableContainer&>(*drawer.leftViewController());
  }
  kit::TableView& table() {
    return static_cast<kit::TableView&>(
        *screen().find(By::identifier(MenuTableVC::kTableIdentifier)));
  }
  double rowHeight(int section, int row) { return table().rectForRow({section, row}).size.height; }
  double optionHeight(Option option) { return rowHeight(1, static_cast<int>(option)); }
  void tapOption(Option option) {
    driver().tapRow(table(), {1, static_cast<int>(option)});
    settle();
  }

  int closedNotes = 0;

 private:
  kit::ObserverToken closed_;
};

TEST_F(MenuTableTest, TheMenuSideIsAtMost270PointsOrEightyFivePercentOfTheScreen) {
  struct Case {
    double screenWidth;
    double menuWidth;
  };
  for (const Case& c : {Case{390, 270}, Case{375, 270}, Case{320, 270}, Case{300, 255}}) {
    SCOPED_TRACE(c.screenWidth);
    kit::Screen::main().setBounds({0, 0, c.screenWidth, 700});
    auto drawer = showLoginDeck();
    ASSERT_TRUE(drawer);
    EXPECT_FALSE(drawer->isPanningEnabled());
    EXPECT_DOUBLE_EQ(drawer->leftViewController()->preferredContentSize.width, c.menuWidth);
    EXPECT_DOUBLE_EQ(drawer->leftViewController()->preferredContentSize.height, 700);
    EXPECT_DOUBLE_EQ(drawer->leftDrawerWidth(), c.menuWidth);
  }
}

TEST_F(MenuTableTest, BothRootsAreDrawersWithTheMenuAndOnlyTheSignInScreenListens) {
  auto deck = showLoginDeck();
  ASSERT_TRUE(deck);
  EXPECT_TRUE(std::dynamic_pointer_cast<MenuTableContainer>(deck->leftViewController()));
  // The sign-in screen hears the menu open and close.
  ASSERT_TRUE(deck->delegate());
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

  screen().swipe(*container(*drawer).view(), SwipeDirection::right);
  settle();
  EXPECT_EQ(drawer->openedSide(), kit::DrawerSide::left) << "a right swipe does nothing";
  EXPECT_EQ(closedNotes, 0);

  // Each closing is told twice here: by the menu itself and by the landing screen, the signed-out
  // drawer's delegate, once the side has closed.
  screen().swipe(*container(*drawer).view(), SwipeDirection::left);
  settle();
  EXPECT_EQ(drawer->openedSide(), kit::DrawerSide::none);
  EXPECT_EQ(closedNotes, 2);

  openMenu(*drawer);
  screen().tap(By::identifier(MenuTableContainer::kCloseIdentifier));
  settle();
  EXPECT_EQ(drawer->openedSide(), kit::DrawerSide::none);
  EXPECT_EQ(closedNotes, 4);
}

TEST_F(MenuTableTest, TheStatusBarFollowsTheMenuWhileItShows) {
  auto drawer = showLoginDeck();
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
  const Case cases[] = {{"signed in", true, false, 50, "Log Out", true, 1},
                        {"guest", false, true, 0, "Log in", true, 1},
                        {"visitor", false, false, 0, "Log Out", false, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tavlin::currentUser = nullptr;
    if (c.signedIn)
      signIn("u-1", "ada");
    tavlin::isGuestSession = c.guest;
    auto drawer = showLoginDeck();
    openMenu(*drawer);
    EXPECT_EQ(rowHeight(0, 0), 50) << "the contest shows when nothing is stored";
    EXPECT_EQ(rowHeight(0, 1), 0) << "rewards never show";
    EXPECT_EQ(rowHeight(0, 2), 50) << "favourites";
    EXPECT_EQ(rowHeight(0, 3), 50) << "my lookbooks";
    EXPECT_EQ(rowHeight(0, 4), 50) << "the article list";
    EXPECT_EQ(optionHeight(Option::faq), 0);
    EXPECT_EQ(optionHeight(Option::profile), c.profileAndSettings);
    EXPECT_EQ(optionHeight(Option::settings), c.profileAndSettings);
    for (Option shown :
         {Option::sendFeedback, Option::termOfUse, Option::privacyPolicy, Option::logOut})
      EXPECT_EQ(optionHeight(shown), 50);
    auto menu = container(*drawer).menuTable();
    EXPECT_EQ(menu->logoutLabel()->text(), c.logoutText);
    EXPECT_EQ(menu->logoutCell()->isUserInteractionEnabled(), c.logoutTakesTouches);
    // The row's arrow and the panel's close cross are drawn pictures; the arrow, drawn in its
    // button's tint, dims with the row.
    const auto& arrow = *menu->logoutButton();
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
  tavlin::defaults().set(false, tavlin::UserDefaultsKey::kShouldShowContest);
  auto drawer = showLoginDeck();
  openMenu(*drawer);
  EXPECT_EQ(rowHeight(0, 0), 0);
  tavlin::defaults().set(true, tavlin::UserDefaultsKey::kShouldShowContest);
  kit::NotificationCenter::defaultCenter().post(tavlin::NotificationName::didUpdateAppSettings);
  settle();
  EXPECT_EQ(rowHeight(0, 0), 50);
}

TEST_F(MenuTableTest, RowsOpenTheirScreensFullScreenOverTheDrawerWithTheMenuStillOpen) {
  int contests = 0;
  tavlin::Screens::shared().makeContestVC = [&] {
    ++contests;
    return std::make_shared<kit::ViewController>();
  };
  auto drawer = showLoginDeck();
  openMenu(*drawer);
  auto presentedRoot = [&]() -> std::shared_ptr<kit::ViewController> {
    auto stack =
        std::dynamic_pointer_cast<kit::NavigationController>(drawer->presentedViewController());
    if (!stack)
      return nullptr;
    EXPECT_TRUE(stack->isNavigationBarHidden());
    EXPECT_EQ(stack->modalPresentationStyle, kit::ModalPresentationStyle::fullScreen);
    return stack->viewControllers().front();
  };
  auto back = [&] {
    drawer->dismiss(false);
    settle();
    EXPECT_EQ(drawer->openedSide(), kit::DrawerSide::left);
  };

  driver().tapRow(table(), {0, 0});
  settle();
  EXPECT_EQ(contests, 1);
  EXPECT_TRUE(presentedRoot());
  back();

  tapOption(Option::sendFeedback);
  EXPECT_TRUE(std::dynamic_pointer_cast<tavlin::SendFeedbackVC>(presentedRoot()));
  back();
  for (auto [option, style] :
       {std::pair{Option::termOfUse, tavlin::WebDisplayVC::Style::termsOfUse},
        std::pair{Option::privacyPolicy, tavlin::WebDisplayVC::Style::privacyPolicy}}) {
    tapOption(option);
    auto page = std::dynamic_pointer_cast<tavlin::WebDisplayVC>(presentedRoot());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->style(), style);
    back();
  }
  EXPECT_FALSE(table().indexPathForSelectedRow());
}

TEST_F(MenuTableTest, TheMembersOwnRowsAskAVisitorToSignInAndTheArticleListOpensForEveryone) {
  int favorites = 0, lookbooks = 0, articles = 0;
  auto& seams = tavlin::Screens::shared();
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
    int row;
    const char* text;
    int* count;
  } memberRows[] = {{2, "Favorites", &favorites}, {3, "My Lookbooks", &lookbooks}};

  for (const auto& row : memberRows) {
    SCOPED_TRACE(row.text);
    EXPECT_TRUE(screen().exists(By::text(row.text)));
    driver().tapRow(table(), {0, row.row});
    settle();
    ASSERT_TRUE(driver().alert());
    EXPECT_EQ(driver().alert()->title(), "You are not signed in");
    EXPECT_EQ(driver().alert()->message(), "Please sign into your account to do more.");
    EXPECT_EQ(*row.count, 0);
    driver().tapAlertAction("OK");
    settle();
  }
  driver().tapRow(table(), {0, 4});
  settle();
  EXPECT_EQ(articles, 1);
  EXPECT_TRUE(opened());

  signIn("u-1", "ada");
  drawer = showMainRoot();
  openMenu(*drawer);
  for (const auto& row : memberRows) {
    SCOPED_TRACE(row.text);
    driver().tapRow(table(), {0, row.row});
    settle();
    EXPECT_EQ(*row.count, 1);
    EXPECT_TRUE(opened());
  }
}

TEST_F(MenuTableTest, LogOutAsksFirstAndSignsOut) {
  signIn("u-1", "ada");
  auto drawer = showMainRoot();
  openMenu(*drawer);
  tapOption(Option::logOut);
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->title(), "Log Out");
  EXPECT_EQ(driver().alert()->message(), "Are you sure?");
  driver().tapAlertAction("Cancel");
  settle();
  EXPECT_TRUE(tavlin::currentUser);
  EXPECT_EQ(window().rootViewController(), drawer);

  tapOption(Option::logOut);
  driver().tapAlertAction("Yes");
  settle();
  EXPECT_FALSE(tavlin::currentUser);
  EXPECT_TRUE(std::dynamic_pointer_cast<tavlin::IntroPageVC>(window().rootViewController()));
}

TEST_F(MenuTableTest, AGuestIsAskedToLogInAndAVisitorsRowDoesNothing) {
  tavlin::isGuestSession = true;
  auto drawer = showLoginDeck();
  openMenu(*drawer);
  tapOption(Option::logOut);
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->title(), "Log In?");
  EXPECT_EQ(driver().alert()->message(), "To do more, log into your account.");
  driver().tapAlertAction("Okay");
  settle();
  EXPECT_FALSE(tavlin::isGuestSession);
  EXPECT_TRUE(std::dynamic_pointer_cast<tavlin::IntroPageVC>(window().rootViewController()));

  drawer = showLoginDeck();
  openMenu(*drawer);
  tapOption(Option::logOut);
  EXPECT_FALSE(drawer->presentedViewController()) << "no alert";
  EXPECT_EQ(window().rootViewController(), drawer);
}

TEST_F(MenuTableTest, TheMenuGoesWithItsDrawer) {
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
  EXPECT_EQ(logged("MenuTableContainer", "dispose"), 1);
  EXPECT_EQ(logged("MenuTableVC", "dispose"), 1);
}

}  // namespace
