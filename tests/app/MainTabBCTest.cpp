/*
 * Tests of the drawn tab bar controller, each built fresh by `show` as the window's root. They
 * cover selection and the sliding indicator, each button's icon and title layout, which tabs
 * return to their first screen on a second tap, and indices with no button. They also check the
 * bar's height and accent colour, that only the drawn bar is seen and takes touches, list trimming
 * on a memory warning, and notification permission on first appearance. The fixture keeps the last
 * shown controller in `tabs`, so `tapTab` and every check refer to that one.
 */
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/sdk/UserNotificationCenter.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "src/app/AppAssets.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/Screens.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::By;
using tavlin::MainTabBC;

class MainTabBCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Shows a new tab bar as the window's root and lets its first appearance run.
  std::shared_ptr<MainTabBC> show() {
    // Each call replaces `tabs`, so any controller shown earlier is no longer reachable through
    // the fixture.
    tabs = std::make_shared<MainTabBC>();
    window().setRootViewController(tabs);
    settle();
    return tabs;
  }
  // Taps by the button's accessibility identifier; `index` must lie in 0 to 4, the five entries
  // the bar shows, or the array read goes out of range.
  void tapTab(int index) {
    screen().tap(By::identifier(MainTabBC::kButtonIdentifiers[index]));
    settle();
  }
  std::shared_ptr<MainTabBC> tabs;
};

TEST_F(MainTabBCTest, TappingATabSelectsItAndSlidesTheIndicatorUnderIt) {
  show();
  ASSERT_EQ(tabs->tabBarButtons().size(), 5u);
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_TRUE(tabs->tabBarButtons()[0]->isSelected());
  EXPECT_DOUBLE_EQ(tabs->tabBarIndicator()->center().x, tabs->tabBarButtons()[0]->center().x);

  tapTab(2);
  EXPECT_EQ(tabs->selectedIndex(), 2);
  EXPECT_FALSE(tabs->tabBarButtons()[0]->isSelected());
  EXPECT_TRUE(tabs->tabBarButtons()[2]->isSelected());
  EXPECT_EQ(tabs->selectedTabBarButton(), tabs->tabBarButtons()[2]);
  EXPECT_DOUBLE_EQ(tabs->tabBarIndicator()->center().x, tabs->tabBarButtons()[2]->center().x);
  EXPECT_TRUE(screen().exists(By::text("Feed")));

  // A second tap on the selected tab keeps it selected rather than clearing it.
  tapTab(2);
  EXPECT_EQ(tabs->selectedIndex(), 2);
}

TEST_F(MainTabBCTest, EachIconSitsWholeAboveItsTitleWithRoomBetween) {
  tavlin::registerAppAssets();
  show();
  for (const auto& button : tabs->tabBarButtons()) {
    SCOPED_TRACE(button->titleLabel()->text());
    button->layoutIfNeeded();
    const auto icon = button->imageView()->frame();
    const auto title = button->titleLabel()->frame();
    ASSERT_TRUE(button->imageView()->image());
    EXPECT_EQ(icon.size, button->imageView()->image()->size()) << "the icon is drawn at its size";
    EXPECT_GE(title.minY() - icon.maxY(), 2) << "the icon touches its title";
    EXPECT_DOUBLE_EQ(icon.midX(), button->bounds().midX());
    EXPECT_DOUBLE_EQ(title.midX(), button->bounds().midX());
    EXPECT_GE(icon.minY(), 0) << "the icon reaches above its button, which takes no touch there";
    EXPECT_LE(title.maxY(), button->bounds().maxY());
  }
}

TEST_F(MainTabBCTest, ASecondTapOnDiscoverOrShopReturnsToItsFirstScreenAndOnTheOthersKeepsIt) {
  // Every tab a stack, so that only the bar decides which tabs go back.
  for (auto& tab : tavlin::Screens::shared().tabs)
    tab = [] {
      // Every tab factory gives a navigation stack over a plain controller, so any return to the
      // first screen comes from the bar and not from a tab's own screen.
      return std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
    };
  show();
  for (int tab = 0; tab < 5; ++tab) {
    SCOPED_TRACE(tab);
    tapTab(tab);
    auto stack =
        std::dynamic_pointer_cast<kit::NavigationController>(tabs->selectedViewController());
    ASSERT_TRUE(stack);
    stack->pushViewController(std::make_shared<kit::ViewController>(), false);
    settle();
    tapTab(tab);
    // Tabs 0 and 1 pop back to their one root controller; tabs 2 to 4 keep the pushed controller,
    // leaving two.
    EXPECT_EQ(stack->viewControllers().size(), tab <= 1 ? 1u : 2u);
  }
}

TEST_F(MainTabBCTest, IndicesWithoutAButtonAreIgnored) {
  auto early = std::make_shared<MainTabBC>();
  // These calls go to a controller that is never shown, and only that they return is checked: the
  // selection tests below use the controller made by `show`.
  early->setSelectedIndex(3);  // before the bar exists
  early->setSelectedIndex(9);
  show();
  // -1 lies below the range, 5 is one past the last of five buttons and 42 is far beyond; in each
  // case the selection stays on the first tab.
  for (int index : {-1, 5, 42}) {
    tabs->setSelectedIndex(index);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_TRUE(tabs->tabBarButtons()[0]->isSelected());
  }
}

TEST_F(MainTabBCTest, TheBarCoversTheBottomInsetAndFollowsTheAccentColour) {
  show();
  tabs->view()->layoutIfNeeded();
  const auto bar = tabs->customTabBar()->frame();
  const auto platformBar = tabs->tabBar()->frame();
  // The drawn bar starts where the platform bar starts and is taller by the bottom safe inset. For
  // example, a 49-point platform bar over a 34-point inset gives 83.
  EXPECT_DOUBLE_EQ(bar.height(), platformBar.height() + window().safeAreaInsets().bottom);
  EXPECT_DOUBLE_EQ(bar.minY(), platformBar.minY());

  // The global colour is set before the notification is posted, because the controller reads the
  // colour when it hears the notification.
  tavlin::accentColor = kit::Color{0.2, 0.4, 0.6, 1};
  kit::NotificationCenter::defaultCenter().post(tavlin::NotificationName::didUpdateAccentColor);
  EXPECT_EQ(tabs->tabBarIndicator()->backgroundColor(), tavlin::accentColor);
  for (const auto& button : tabs->tabBarButtons())
    EXPECT_EQ(button->tintColor(), tavlin::accentColor);
}

// The drawn bar replaces the platform's: a person sees each tab once, and a touch on the bar
// reaches the drawn buttons.
TEST_F(MainTabBCTest, OneBarOfTabsIsSeen) {
  show();
  for (const char* title : {"Shop", "Spotlight", "Offers"}) {
    SCOPED_TRACE(title);
    const auto found = screen().findAll(By::text(title));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found.front()->isDescendantOf(*tabs->customTabBar()));
  }
  // The centre of the platform bar, converted to window coordinates, falls on the middle of the
  // five drawn buttons, so the tap must select index 2.
  screen().tapAt(tabs->tabBar()->convertPointTo(tabs->tabBar()->bounds().center(), nullptr));
  settle();
  EXPECT_EQ(tabs->selectedIndex(), 2);
  EXPECT_TRUE(tabs->tabBarButtons()[2]->isSelected());
}

TEST_F(MainTabBCTest, AMemoryWarningHalvesTheLongCachedLists) {
  auto& cache = tavlin::Factory::shared();
  // Nine designers and twenty-five users are cached before the controller exists.
  for (int i = 0; i < 9; ++i)
    cache.add(tavlin::Designer::make("d" + std::to_string(i), "designer" + std::to_string(i)));
  for (int i = 0; i < 25; ++i)
    cache.add(tavlin::User::make("u" + std::to_string(i), "user" + std::to_string(i)));
  show();
  kit::Application::shared().receiveMemoryWarning();
  EXPECT_EQ(cache.designers().size(), 9u);
  // The designers stay at 9, while 25 users drop to 12, which is 25 halved with the remainder
  // dropped.
  EXPECT_EQ(cache.users().size(), 12u);
}

TEST_F(MainTabBCTest, PermissionIsAskedOnceWithAUserAndRegistrationNeedsFullAuthorisation) {
  struct Case {
    bool signedIn;
    bool granted;
    kit::AuthorizationStatus status;
    int requests;
    bool registered;
  };
  using Status = kit::AuthorizationStatus;
  // Only a signed-in user who is granted full authorisation is registered. Provisional or denied
  // answers still count one request, and without a user nothing is asked.
  const Case cases[] = {
      {true, true, Status::authorized, 1, true},
      {true, true, Status::provisional, 1, false},
      {true, false, Status::denied, 1, false},
      {false, true, Status::authorized, 0, false},
  };
  for (const auto& c : cases) {
    // The trace value is the status as an integer, plus 10 when signed in, so the signed-out
    // authorised case reads differently from the signed-in one.
    SCOPED_TRACE(static_cast<int>(c.status) + (c.signedIn ? 10 : 0));
    // Each case starts from reset platform state and a fresh loopback service, so request counts
    // and registration begin at zero.
    kit::resetAll();
    useLoopbackService();
    if (c.signedIn)
      signIn();
    auto& centre = kit::UserNotificationCenter::current();
    centre.setAuthorizationAnswer(c.granted, c.status);
    show();
    // Calling the appearance again must not add a second request.
    tabs->viewDidAppear(false);  // a later appearance asks nothing more
    queue().runUntilIdle();
    EXPECT_EQ(centre.authorizationRequests(), c.requests);
    if (c.requests) {
      EXPECT_EQ(centre.lastRequestedOptions(), 7);
    }
    EXPECT_EQ(kit::Application::shared().isRegisteredForRemoteNotifications(), c.registered);
  }
}

}  // namespace
