/*
 * Drives the app from launch through the splash screen to the signed-out intro page or to the
 * signed-in side drawer holding the main tab bar, on a fake clock, and checks how push payloads
 * are routed. SplashTest wraps the side-drawer factory so each drawer built is recorded. This
 * shows the signed-in root being prepared at kPrepareAfter, shown when the one-second wait ends,
 * and rebuilt if the session changed in between. PushRoutingTest replaces the hook that opens
 * items and cold-starts a restored user with a payload. Its tests then check the selected tab, the
 * pending notification, the requests the loopback server saw and the progress overlay.
 */
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/sdk/UserNotificationCenter.hpp"
#include "platform/ui/AnimatedImage.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"
#include "src/accounts/NewLoginVC.hpp"
#include "src/app/IntroPageVC.hpp"
#include "src/app/SideDrawerController.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/app/ShellTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
namespace Key = tavlin::UserDefaultsKey;

class SplashTest : public shelltest::ShellTestEnvironment {
 protected:
  // Records every side drawer the app makes, as the connected screens make it.
  void recordDrawers() {
    auto& screens = tavlin::Screens::shared();
    // The previous factory is captured by value as make; if there is none, the centre itself
    // stands in as the drawer. Each result is recorded, then returned unchanged.
    screens.sideDrawer = [this, make = screens.sideDrawer](auto centre, auto left) {
      auto drawer = make ? make(std::move(centre), std::move(left)) : centre;
      drawersMade.push_back(drawer);
      return drawer;
    };
  }
  // Drawers in the order they were made.
  std::vector<std::shared_ptr<kit::ViewController>> drawersMade;
};

TEST_F(SplashTest, SignedOutTheSplashMovesToTheSignInRootAfterOneSecond) {
  launch();
  readAhead();
  // At 0.99 seconds the splash still holds the window; the remaining 0.01 completes the one-second
  // wait.
  clock().advance(0.99);
  queue().runUntilIdle();
  EXPECT_TRUE(rootAs<tavlin::SplashScreenVC>()) << "the window keeps the splash while it waits";
  clock().advance(0.01);
  settle();
  EXPECT_TRUE(rootAs<tavlin::IntroPageVC>());
  // The splash's destroy log is written exactly once when it is replaced.
  EXPECT_EQ(logged("SplashScreenVC", "destroy-instance-log"), 1);
  EXPECT_TRUE(tavlin::isLaunching) << "only the main tab bar ends the launch";
}

TEST_F(SplashTest, SignedInTheSplashMovesToTheMainTabBar) {
  tavlin::saveCurrentUser(tavlin::User::make("u-1", "ada"));
  launch();
  passSplash();
  ASSERT_TRUE(tavlin::currentMainTabBC);
  auto drawer = rootAs<tavlin::SideDrawerController>();
  ASSERT_TRUE(drawer) << "the main root is the side drawer";
  EXPECT_EQ(drawer->centerViewController(), tavlin::currentMainTabBC);
  EXPECT_FALSE(tavlin::isLaunching);
}

TEST_F(SplashTest, SignedInTheMainRootIsMadeWhileTheSplashWaitsAndShownWhenItEnds) {
  using tavlin::SplashScreenVC;
  tavlin::saveCurrentUser(tavlin::User::make("u-1", "ada"));
  // The factory must be wrapped before launch, because the splash prepares the drawer on its own
  // schedule.
  recordDrawers();
  launch();
  EXPECT_TRUE(drawersMade.empty()) << "nothing delays the splash's first frame";
  clock().advance(SplashScreenVC::kPrepareAfter);
  queue().runUntilIdle();
  ASSERT_EQ(drawersMade.size(), 1u);
  // The prepared drawer has already loaded its view at the window's size, so showing it later
  // needs no layout pass.
  EXPECT_TRUE(drawersMade[0]->isViewLoaded());
  EXPECT_EQ(drawersMade[0]->view()->frame(), window().bounds());
  EXPECT_TRUE(rootAs<SplashScreenVC>()) << "the wait stays one second";
  EXPECT_FALSE(tavlin::currentMainTabBC);
  // Advances only the rest of the wait, kWait minus kPrepareAfter, so the total is exactly kWait.
  clock().advance(SplashScreenVC::kWait - SplashScreenVC::kPrepareAfter);
  settle();
  EXPECT_EQ(root(), drawersMade[0]);
  // Still one drawer: the prepared one is shown, not rebuilt.
  EXPECT_EQ(drawersMade.size(), 1u);
  auto drawer = rootAs<tavlin::SideDrawerController>();
  ASSERT_TRUE(drawer);
  EXPECT_EQ(drawer->centerViewController(), tavlin::currentMainTabBC);
  EXPECT_FALSE(tavlin::isLaunching);
}

TEST_F(SplashTest, AMainRootMadeForAnEndedSessionIsNeverShown) {
  using tavlin::SplashScreenVC;
  tavlin::saveCurrentUser(tavlin::User::make("u-1", "ada"));
  recordDrawers();
  launch();
  clock().advance(SplashScreenVC::kPrepareAfter);
  queue().runUntilIdle();
  ASSERT_EQ(drawersMade.size(), 1u);
  // The session ends and another user signs in after the drawer was prepared, so the splash must
  // build a second drawer for the new user and show that one.
  tavlin::endSession();
  tavlin::currentUser = tavlin::User::make("u-2", "bea");
  clock().advance(SplashScreenVC::kWait - SplashScreenVC::kPrepareAfter);
  settle();
  ASSERT_EQ(drawersMade.size(), 2u);
  EXPECT_EQ(root(), drawersMade[1]);
}

TEST_F(SplashTest, SignedOutNothingIsMadeWhileTheSplashWaits) {
  recordDrawers();
  launch();
  readAhead();
  // One hundredth of a second short of the wait: nothing for a signed-in user may exist yet.
  clock().advance(tavlin::SplashScreenVC::kWait - 0.01);
  queue().runUntilIdle();
  EXPECT_TRUE(drawersMade.empty());
  EXPECT_FALSE(tavlin::currentMainTabBC);
  clock().advance(0.01);
  settle();
  EXPECT_TRUE(rootAs<tavlin::IntroPageVC>());
  EXPECT_FALSE(tavlin::currentMainTabBC);
}

// The landing shows whole, its picture with its buttons, from the first frame the window paints
// it: its animation is read while the splash waits, and a reading that outlasts the wait holds
// the splash until it is over.
TEST_F(SplashTest, SignedOutTheLandingsFirstFrameShowsItsPicture) {
  // Points the animated image at the resource directory so the landing's animation can be read
  // from disk.
  kit::Settings::shared().set(kit::AnimatedImage::kResourceDirectorySetting, TAVLIN_RESOURCE_DIR);
  // The background queue is held past the wait, as a slow reading would hold it.
  std::promise<void> go;
  // The destructor fulfils the promise, and the optional lets reset() release the queue at a
  // chosen moment. If an ASSERT ends the test early, the destructor still runs, so the background
  // queue is never left blocked.
  struct Release {
    std::promise<void>& go;
    ~Release() { go.set_value(); }
  };
  std::optional<Release> release(std::in_place, go);
  // This task waits on the shared future, so everything queued behind it, including the landing's
  // reading, waits too.
  kit::BackgroundQueue::shared().async([held = go.get_future().share()] { held.wait(); });
  launch();
  // What a frame painted now shows.
  const auto painted = [&]() -> std::string {
    std::shared_ptr<tavlin::NewLoginVC> landing;
    // std::function is used so the lambda can call itself for each child.
    std::function<void(const std::shared_ptr<kit::ViewController>&)> visit =
        [&](const std::shared_ptr<kit::ViewController>& screen) {
          if (!screen)
            return;
          if (auto found = std::dynamic_pointer_cast<tavlin::NewLoginVC>(screen);
              found && found->isViewLoaded() && found->view()->window())
            landing = found;
          for (const auto& child : screen->children())
            visit(child);
        };
    visit(root());
    if (!landing)
      return rootAs<tavlin::SplashScreenVC>() ? "the splash" : "another screen";
    return landing->loginGIFImgV()->image() ? "the landing with its picture"
                                            : "the landing without its picture";
  };
  clock().advance(tavlin::SplashScreenVC::kWait);
  queue().runUntilIdle();
  // The wait has ended, but the reading is still held, so the splash keeps the window.
  EXPECT_EQ(painted(), "the splash");
  release.reset();
  // Releasing the queue lets the reading finish; the loop runs until the splash is gone, within a
  // limit of 10.
  ASSERT_TRUE(queue().runUntil([&] { return painted() != "the splash"; }, 10));
  EXPECT_EQ(painted(), "the landing with its picture");
}

TEST_F(SplashTest, RecordsTheSafeAreaOnlyWhenThereIsATopInset) {
  // With all insets zero, the status bar height falls back to 20 and the bottom inset stays 0.
  kit::Screen::main().setSafeAreaInsets({0, 0, 0, 0});
  launch();
  EXPECT_EQ(tavlin::statusBarHeight, 20);
  EXPECT_EQ(tavlin::bottomSafeAreaInset, 0);
}

// The very first launch, with no accent colour stored yet, shows the splash's wordmark as every
// later launch does, in the colour the app settings keep giving.
TEST_F(SplashTest, TheFirstLaunchLooksLikeEveryLaterOne) {
  using tavlin::AppDelegate;
  // The settings reply hands back the house accent colour, as later launches would receive.
  server().reply("/apis/getAppSettings",
                 json{{"status", "success"},
                      {"data", {{"app_accent_color", AppDelegate::kHouseAccentColor}}}});
  const auto wordmark = [&] {
    const auto label =
        driver().screen().find<kit::Label>(By::identifier(tavlin::SplashScreenVC::kLogoIdentifier));
    // Falls back to clear when no wordmark label is on screen.
    return label ? label->textColor() : kit::Color::clear();
  };
  launch();
  const kit::Color first = wordmark();
  // Waits until the first launch has stored the accent colour, so the second launch starts with
  // one saved.
  waitFor([] { return tavlin::defaults().stringForKey(Key::kAccentColor).has_value(); });
  // The next launch is a new process: the colours start over.
  tavlin::accentColor = kit::Color::black();
  // launch() replaces the delegate, so this behaves as a fresh launch over the stored defaults.
  launch();
  EXPECT_EQ(wordmark(), first);
}

class PushRoutingTest : public shelltest::ShellTestEnvironment {
 protected:
  void SetUp() override {
    ShellTestEnvironment::SetUp();
    // Records the item's ID and the controller it was opened from instead of opening an item
    // screen.
    tavlin::Screens::shared().showClothItem = [this](const auto& item, const auto& from) {
      openedItems.push_back(item->id);
      openedFrom = from;
    };
  }
  // Signs "u-1" in as a restored user would be, launches with `payload` and shows the main root.
  void coldStart(const json& payload) {
    tavlin::saveCurrentUser(tavlin::User::make("u-1", "ada"));
    launchWithPayload(payload);
    // passSplash lets the background reading finish, moves the clock past the wait and settles, so
    // the main root is showing when this returns.
    passSplash();
  }
  std::vector<std::string> openedItems;
  std::shared_ptr<kit::ViewController> openedFrom;
};

TEST_F(PushRoutingTest, AtColdStartTheTabRouteSelectsATabAtTheFirstAppearance) {
  // The upper-case "MY-VRELL" selects tab 2, as the lower-case form does in the tests below, and
  // the pending payload is cleared once it has been used.
  coldStart({{"aps", {{"others", {{"screen", "MY-VRELL"}}}}}});
  ASSERT_TRUE(tavlin::currentMainTabBC);
  EXPECT_EQ(tavlin::currentMainTabBC->selectedIndex(), 2);
  EXPECT_FALSE(tavlin::pendingRemoteNotification);
}

TEST_F(PushRoutingTest, ATapLaterRoutesFromTheTopMostScreenButNeverSwitchesTabs) {
  coldStart({{"aps", {{"others", json::object()}}}});
  auto& centre = kit::UserNotificationCenter::current();
  ASSERT_TRUE(centre.delegate()) << "the first appearance with a user names the app delegate";

  // The tap reports that it was handled; a later tap with a screen route never changes the
  // selected tab, so tab 3 stays selected.
  EXPECT_TRUE(centre.tapNotification({{"aps", {{"others", {{"screen", "featured"}}}}}}));
  tavlin::currentMainTabBC->setSelectedIndex(3);
  EXPECT_TRUE(centre.tapNotification({{"aps", {{"others", {{"screen", "featured"}}}}}}));
  settle();
  EXPECT_EQ(tavlin::currentMainTabBC->selectedIndex(), 3);

  auto over = std::make_shared<kit::ViewController>();
  root()->present(over, false);
  settle();
  // A post route is presented full-screen over the top-most presented controller, here the one
  // just presented over the root.
  EXPECT_TRUE(centre.tapNotification({{"aps", {{"others", {{"user_post_id", "512"}}}}}}));
  settle();
  auto post = over->presentedViewController();
  ASSERT_TRUE(post);
  EXPECT_EQ(post->title(), "Post");
  EXPECT_EQ(post->modalPresentationStyle, kit::ModalPresentationStyle::fullScreen);
}

TEST_F(PushRoutingTest, APayloadIsDroppedWhenTheUserChangesOrSignsOut) {
  tavlin::saveCurrentUser(tavlin::User::make("u-1", "ada"));
  launchWithPayload({{"aps", {{"others", {{"screen", "my-vrell"}}}}}});
  // A different user between launch and the end of the splash makes the payload stale, so no tab
  // is selected from it and tab 0 stays.
  tavlin::currentUser = tavlin::User::make("u-2", "bea");  // someone else signs in meanwhile
  passSplash();
  ASSERT_TRUE(tavlin::currentMainTabBC);
  EXPECT_EQ(tavlin::currentMainTabBC->selectedIndex(), 0);

  tavlin::keepPendingRemoteNotification({{"aps", json::object()}});
  // Ending the session also drops any kept payload.
  tavlin::endSession();
  EXPECT_FALSE(tavlin::pendingRemoteNotification);
}

TEST_F(PushRoutingTest, SignedOutAtColdStartThePayloadWaitsForTheFirstTabBar) {
  launchWithPayload({{"aps", {{"others", {{"screen", "my-vrell"}}}}}});
  passSplash();
  ASSERT_TRUE(rootAs<tavlin::IntroPageVC>());
  ASSERT_TRUE(tavlin::pendingRemoteNotification);
  tavlin::currentUser = tavlin::User::make("u-3", "cleo");  // signs in
  // The payload is kept through the signed-out intro page and applied when the first main tab bar
  // appears.
  tavlin::AppUtil::showMainPageVC();
  settle();
  EXPECT_EQ(tavlin::currentMainTabBC->selectedIndex(), 2);
}

TEST_F(PushRoutingTest, TheItemRouteFetchesTheItemUnderTheOverlay) {
  server().reply("/apis/getItemById",
                 json{{"status", "success"}, {"data", {{"item", {{"item_id", "42"}}}}}});
  // The numeric id 42 is sent to the service as the text "42", and the overlay shows while the
  // item is fetched.
  coldStart({{"aps", {{"object_type", "item"}, {"others", {{"id", 42}, {"screen", "my-vrell"}}}}}});
  EXPECT_TRUE(tavlin::UIUtil::progressOverlay());
  waitFor([&] { return !openedItems.empty(); });
  EXPECT_EQ(openedItems, std::vector<std::string>{"42"});
  EXPECT_EQ(openedFrom, tavlin::currentMainTabBC);
  EXPECT_FALSE(tavlin::UIUtil::progressOverlay());
  // The item route opens the item from the tab bar and ignores the payload's screen, so tab 0
  // stays selected.
  EXPECT_EQ(tavlin::currentMainTabBC->selectedIndex(), 0) << "the item route ends the routing";
  bool sentAsText = false;
  // Keeps the result for the last item request the server saw.
  for (const auto& request : server().requests())
    if (request.path == "/apis/getItemById")
      sentAsText = request.json().value("item_id", json()) == "42";
  EXPECT_TRUE(sentAsText);
  queue().runFor(0.5);  // the overlay fades out
}

TEST_F(PushRoutingTest, AnItemThatCannotBeFetchedOpensNothing) {
  // The server drops the request, so the fetch fails and the overlay must still go away.
  server().reply("/apis/getItemById", support::LoopbackServer::Reply::drop());
  coldStart({{"aps", {{"object_type", "item"}, {"others", {{"id", "7"}}}}}});
  waitFor([&] { return !tavlin::UIUtil::progressOverlay(); });
  queue().runFor(0.5);
  EXPECT_TRUE(openedItems.empty());
}

TEST_F(PushRoutingTest, MalformedPayloadsDoNothing) {
  coldStart({{"aps", {{"others", json::object()}}}});
  const auto tabs = tavlin::currentMainTabBC;
  // Each payload breaks a different rule: no aps object, aps as text, the id outside others, a
  // numeric or empty post id, a capitalised object type, and an empty or fractional item id.
  const json payloads[] = {
      json::object(),
      {{"aps", "text"}},
      {{"aps", {{"object_type", "item"}, {"id", 5}}}},
      {{"aps", {{"others", {{"user_post_id", 512}}}}}},
      {{"aps", {{"others", {{"user_post_id", ""}}}}}},
      {{"aps", {{"object_type", "Item"}, {"others", {{"id", 5}}}}}},
      {{"aps", {{"object_type", "item"}, {"others", {{"id", ""}}}}}},
      {{"aps", {{"object_type", "item"}, {"others", {{"id", 1.5}}}}}},
  };
  // Counted after the cold start, so only requests caused by these payloads would raise it.
  const auto before = server().requestCount();
  for (const auto& payload : payloads) {
    SCOPED_TRACE(payload.dump());
    tavlin::UIUtil::handleRemoteNotification(payload, tabs);
    settle();
    EXPECT_FALSE(tabs->presentedViewController());
    EXPECT_FALSE(tavlin::UIUtil::progressOverlay());
  }
  queue().runFor(0.5);
  EXPECT_EQ(server().requestCount(), before);
}

}  // namespace
