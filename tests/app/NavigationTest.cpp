#include <functional>
#include <memory>

#include "platform/foundation/Settings.hpp"
#include "platform/ui/ActivityViewController.hpp"
#include "platform/ui/ModalPresentationStyle.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/app/IntroPageVC.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/model/ClothItem.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using tavlin::AppUtil;

class NavigationTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  std::shared_ptr<kit::ViewController> blank() { return std::make_shared<kit::ViewController>(); }
};

TEST_F(NavigationTest, GoBackPopsAPushedScreenAndDismissesAPresentedStackWhole) {
  auto pushed = push(blank());
  tavlin::goBack(*pushed, true);
  settle();
  EXPECT_EQ(navigation().viewControllers().size(), 1u);

  // The root screen of the window's stack has nobody to go back to.
  tavlin::goBack(*home(), true);
  settle();
  EXPECT_EQ(window().rootViewController().get(), &navigation());

  auto first = blank();
  std::weak_ptr<kit::NavigationController> stack =
      present(std::make_shared<kit::NavigationController>(first));
  tavlin::goBack(*first, true);
  settle();
  EXPECT_FALSE(navigation().presentedViewController());
  EXPECT_TRUE(released(stack));

  auto lone = present(blank());
  tavlin::goBack(*lone, false);
  settle();
  EXPECT_FALSE(navigation().presentedViewController());
}

// A way back acts on the screen it is asked from, or on nothing. Asked again from a screen that
// is already leaving (a second click on its own back, a reply that comes after the first), or from
// a screen that another covers, it takes nothing else away: not the screen under a popped one, not
// the stack that presented a dismissed one.
TEST_F(NavigationTest, AWayBackAskedFromAScreenNotOnViewTakesNothingElseAway) {
  struct Arranged {
    std::shared_ptr<kit::ViewController> asked;    // the screen the way back is asked from
    std::shared_ptr<kit::ViewController> reached;  // the screen on view once it has acted
    int times;                                     // how often it is asked, without a pause
  };
  struct Case {
    const char* what;
    std::function<Arranged()> arrange;
  };
  const auto stackOf = [&](std::shared_ptr<kit::ViewController> first) {
    auto stack = std::make_shared<kit::NavigationController>(first);
    stack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
    return stack;
  };
  const Case cases[] = {
      {"a pushed screen asked twice",
       [&] {
         const auto under = push(blank());
         return Arranged{push(blank()), under, 2};
       }},
      {"a screen under the one on view",
       [&] {
         const auto under = push(blank());
         const auto top = push(blank());
         return Arranged{under, top, 1};
       }},
      {"a presented stack's first screen asked twice, over a presented stack",
       [&] {
         const auto under = blank();
         present(stackOf(under));
         const auto first = blank();
         present(stackOf(first));
         return Arranged{first, under, 2};
       }},
      {"a presented screen asked twice, over a presented stack",
       [&] {
         const auto under = blank();
         present(stackOf(under));
         return Arranged{present(blank()), under, 2};
       }},
  };
  const auto onView = [&]() -> std::shared_ptr<kit::ViewController> {
    auto top = navigation().topMostPresentedViewController();
    if (auto stack = std::dynamic_pointer_cast<kit::NavigationController>(top))
      return stack->topViewController();
    return top;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Arranged arranged = c.arrange();
    for (int i = 0; i < arranged.times; ++i)
      tavlin::goBack(*arranged.asked, true);
    settle();
    EXPECT_EQ(onView(), arranged.reached);
    navigation().dismiss(false);
    navigation().popToRootViewController(false);
    settle();
  }
}

TEST_F(NavigationTest, PushOrPresentPushesOnAStackElsePresentsFullScreen) {
  auto onStack = blank();
  tavlin::pushOrPresent(*home(), onStack, true);
  settle();
  EXPECT_EQ(navigation().topViewController(), onStack);

  auto byStack = blank();
  tavlin::pushOrPresent(navigation(), byStack, true);
  settle();
  EXPECT_EQ(navigation().topViewController(), byStack);

  auto tabs = present(std::make_shared<kit::TabBarController>());
  auto presented = blank();
  tavlin::pushOrPresent(*tabs, presented, true);
  settle();
  EXPECT_EQ(tabs->presentedViewController(), presented);
  EXPECT_EQ(presented->modalPresentationStyle, kit::ModalPresentationStyle::fullScreen);
}

TEST_F(NavigationTest, TheMenuIsAtMost270PointsWide) {
  struct Case {
    double screenWidth;
    double menuWidth;
  };
  for (const auto c : {Case{390, 270}, Case{320, 270}, Case{300, 255}}) {
    kit::Screen::main().setBounds({0, 0, c.screenWidth, 700});
    EXPECT_DOUBLE_EQ(AppUtil::menuContentSize().width, c.menuWidth);
    EXPECT_DOUBLE_EQ(AppUtil::menuContentSize().height, 700);
  }
}

TEST_F(NavigationTest, TheSignedOutRootShowsTheSignInDrawerForAnyPage) {
  std::weak_ptr<kit::ViewController> presented = present(blank());
  // The app's signed-out root, as AppHooks::install registers it; the sign-in screen stays a
  // stand-in.
  tavlin::Screens::shared().introPage = [] { return std::make_shared<tavlin::IntroPageVC>(); };
  for (int page : {0, 3, -1}) {
    AppUtil::showIntroPage(page);
    settle();
    auto intro = std::dynamic_pointer_cast<tavlin::IntroPageVC>(window().rootViewController());
    ASSERT_TRUE(intro);
    ASSERT_EQ(intro->orderedViewControllers().size(), 1u);
    EXPECT_EQ(intro->viewControllers().front(), intro->orderedViewControllers().front());
    EXPECT_FALSE(intro->scrollView()->isScrollEnabled()) << "no swiping between pages";
  }
  EXPECT_TRUE(released(presented)) << "what the old root presented went with it";
  EXPECT_TRUE(screen().exists(support::By::identifier("NewLoginVC.standIn")));
}

TEST_F(NavigationTest, TheMainRootHoldsANewTabBarInTheDrawerTheShellIsGiven) {
  std::shared_ptr<kit::ViewController> centre, left;
  tavlin::Screens::shared().sideDrawer = [&](auto c, auto l) {
    centre = c;
    left = l;
    auto drawer = std::make_shared<kit::ViewController>();
    drawer->addChild(c);
    return drawer;
  };
  AppUtil::showMainPageVC();
  settle();
  ASSERT_TRUE(tavlin::currentMainTabBC);
  EXPECT_EQ(centre, tavlin::currentMainTabBC);
  EXPECT_EQ(tavlin::currentMainTabBC->parent(), window().rootViewController());
  EXPECT_DOUBLE_EQ(left->preferredContentSize.width, 270);
}

TEST_F(NavigationTest, AnItemIsSharedWithTheHomePageAndItsDesignerAndName) {
  struct Case {
    std::string title;
    std::optional<std::string> subtitle;
    std::string text;
  };
  const Case cases[] = {
      {"Ann", std::nullopt, "Ann"}, {"", "Coat", "Coat"}, {"Ann", "Coat", "Ann, Coat"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    tavlin::ClothItem item("i-1", c.title, 10, "$");
    item.subtitle = c.subtitle;
    AppUtil::shareItem(item, nullptr, home().get());
    settle();
    auto sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(
        navigation().presentedViewController());
    ASSERT_TRUE(sheet);
    const auto& items = sheet->activityItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, kit::ActivityItem::Kind::url);
    EXPECT_EQ(items[0].text, "https://tavlin.app");
    EXPECT_EQ(items[1].text, c.text);
    navigation().dismiss(false);
    settle();
  }
}

// The home page goes into the sheet as every link of the app leaves: bare, padded or in capitals
// alike, and never one the app would not open.
TEST_F(NavigationTest, AnItemsSheetHoldsTheHomePageByTheOneRule) {
  struct Case {
    std::string setting;
    std::string shared;  // the sheet's address; "" when it holds none
  };
  const Case cases[] = {
      {"tavlin.app", "https://tavlin.app"},
      {" HTTPS://Tavlin.App/Shop?Ref=Share\n", "https://tavlin.app/Shop?Ref=Share"},
      {"https://tavlin.app@evil.example/", ""},
      {"https://ann:secret@tavlin.app/", ""},
      {"javascript:alert(1)", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    kit::Settings::shared().set(AppUtil::kProductWebsiteSetting, c.setting);
    AppUtil::shareItem(tavlin::ClothItem("i-2", "Ann", 10, "$"), nullptr, home().get());
    settle();
    auto sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(
        navigation().presentedViewController());
    ASSERT_TRUE(sheet);
    std::string shared;
    for (const auto& item : sheet->activityItems())
      if (item.kind == kit::ActivityItem::Kind::url)
        shared = item.text;
    EXPECT_EQ(shared, c.shared);
    EXPECT_EQ(sheet->activityItems().back().text, "Ann");
    navigation().dismiss(false);
    settle();
  }
}

}  // namespace
