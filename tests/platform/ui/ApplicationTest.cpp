/*
 * Drives the shared application through its life cycle, memory warnings, URL checks, push
 * registration, status bar, keyboard, safe area and page turning. RecordingDelegate logs each
 * delegate callback as a string or stored value, and the fixture's observe() logs the names of
 * posted notifications, so each test can compare the order of both. Work that the application
 * defers, such as the device token, is reached by draining the fixture's queue. The custom view
 * controllers fix a status bar style, count memory warnings, take text focus or supply
 * neighbouring pages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/PageViewController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using Events = std::vector<std::string>;

// Each life-cycle callback appends its own name to events, so a test compares the whole sequence
// at once; tokens and errors keep push registration results apart.
class RecordingDelegate : public kit::ApplicationDelegate {
 public:
  bool didFinishLaunchingWithOptions(kit::Application&,
                                     const kit::LaunchOptions& options) override {
    events.push_back("launch");
    launchOptions = options;
    // Returning true lets launch report success, as the lifecycle test expects.
    return true;
  }
  void applicationWillEnterForeground(kit::Application&) override {
    events.push_back("willEnterForeground");
  }
  void applicationDidEnterBackground(kit::Application&) override {
    events.push_back("didEnterBackground");
  }
  void applicationDidBecomeActive(kit::Application&) override {
    events.push_back("didBecomeActive");
  }
  void applicationWillResignActive(kit::Application&) override {
    events.push_back("willResignActive");
  }
  void applicationDidReceiveMemoryWarning(kit::Application&) override {
    events.push_back("memoryWarning");
  }
  void didRegisterForRemoteNotificationsWithDeviceToken(
      kit::Application&,
      const std::vector<std::uint8_t>& token) override {
    tokens.push_back(token);
  }
  void didFailToRegisterForRemoteNotificationsWithError(kit::Application&,
                                                        const std::string& error) override {
    errors.push_back(error);
  }

  Events events;
  kit::LaunchOptions launchOptions;
  std::vector<std::vector<std::uint8_t>> tokens;
  std::vector<std::string> errors;
};

class ApplicationTest : public support::TestEnvironment {
 protected:
  // Each observer appends the notification name to posted; its token is kept in tokens alongside
  // the other observers of the test.
  void observe(const char* name) {
    tokens.push_back(kit::NotificationCenter::defaultCenter().addObserver(
        name, nullptr, [this, name](const kit::Notification&) { posted.push_back(name); }));
  }

  Events posted;
  std::vector<kit::ObserverToken> tokens;
};

TEST_F(ApplicationTest, LifeCycleReachesTheDelegateAndTheNotificationCentreInOrder) {
  for (const char* name : {kit::Application::didBecomeActiveNotification,
                           kit::Application::willResignActiveNotification,
                           kit::Application::didEnterBackgroundNotification,
                           kit::Application::willEnterForegroundNotification}) {
    observe(name);
  }
  auto delegate = std::make_shared<RecordingDelegate>();
  auto& app = kit::Application::shared();
  // The key is passed through a constant but read back below as the literal "remoteNotification",
  // so the two have to match.
  kit::LaunchOptions options{{kit::Application::launchOptionsRemoteNotificationKey, 42}};
  EXPECT_TRUE(app.launch(delegate, options));
  EXPECT_EQ(std::any_cast<int>(delegate->launchOptions.at("remoteNotification")), 42);
  EXPECT_EQ(app.applicationState(), kit::Application::State::active);
  app.enterBackground();
  app.enterBackground();  // already there: nothing
  EXPECT_EQ(app.applicationState(), kit::Application::State::background);
  app.enterForeground();
  // The second enterBackground added nothing: the sequence holds a single willResignActive and a
  // single didEnterBackground.
  EXPECT_EQ(delegate->events,
            (Events{"launch", "didBecomeActive", "willResignActive", "didEnterBackground",
                    "willEnterForeground", "didBecomeActive"}));
  // Launch posts didBecomeActive but nothing for launch itself, so the notification list is one
  // shorter than the delegate's.
  EXPECT_EQ(posted, (Events{kit::Application::didBecomeActiveNotification,
                            kit::Application::willResignActiveNotification,
                            kit::Application::didEnterBackgroundNotification,
                            kit::Application::willEnterForegroundNotification,
                            kit::Application::didBecomeActiveNotification}));
}

class WarnedScreen : public kit::ViewController {
 public:
  void didReceiveMemoryWarning() override { ++warnings; }
  int warnings = 0;
};

TEST_F(ApplicationTest, AMemoryWarningReachesEveryScreenOfTheKeyWindow) {
  auto delegate = std::make_shared<RecordingDelegate>();
  kit::Application::shared().launch(delegate);
  auto window = std::make_shared<kit::Window>();
  window->makeKeyAndVisible();
  auto tabs = std::make_shared<WarnedScreen>();
  auto inTab = std::make_shared<WarnedScreen>();
  // The warned screens sit at different depths: one inside a navigation controller inside the tab
  // bar, one presented over the tab bar.
  auto nav = std::make_shared<kit::NavigationController>(inTab);
  auto tabBar = std::make_shared<kit::TabBarController>();
  tabBar->setViewControllers({nav});
  auto presented = std::make_shared<WarnedScreen>();
  window->setRootViewController(tabBar);
  // Presenting without animation puts the screen in place at once, before the warning is sent.
  tabBar->present(presented, false);

  kit::Application::shared().receiveMemoryWarning();
  EXPECT_EQ(delegate->events.back(), "memoryWarning");
  EXPECT_EQ(inTab->warnings, 1);
  EXPECT_EQ(presented->warnings, 1);
}

TEST_F(ApplicationTest, UrlsAndPushRegistrationAreRecordedAndAnswered) {
  auto& app = kit::Application::shared();
  auto delegate = std::make_shared<RecordingDelegate>();
  app.launch(delegate);
  // The scheme check ignores case, and a string with no scheme is refused.
  EXPECT_TRUE(app.canOpenURL("HTTPS://example.com/shop"));
  EXPECT_FALSE(app.canOpenURL("fb736205918364027://authorize"));
  EXPECT_FALSE(app.canOpenURL("no scheme at all"));
  // All three queries are counted, including the two refused ones.
  EXPECT_EQ(app.canOpenURLQueries().size(), 3u);

  app.registerForRemoteNotifications();
  EXPECT_TRUE(delegate->tokens.empty()) << "the token comes later, on the main queue";
  queue().runUntilIdle();
  ASSERT_EQ(delegate->tokens.size(), 1u);
  EXPECT_EQ(delegate->tokens.front(), kit::Application::defaultDeviceToken());
  // From here registration answers with this error instead of a token; both attempts are counted.
  app.setRemoteNotificationRegistrationOutcome(std::string("no network"));
  app.registerForRemoteNotifications();
  queue().runUntilIdle();
  EXPECT_EQ(delegate->errors, (std::vector<std::string>{"no network"}));
  EXPECT_EQ(app.remoteNotificationRegistrations(), 2);
}

class Styled : public kit::ViewController {
 public:
  // The status bar style and hidden flag are fixed at construction and returned unchanged by the
  // overrides.
  explicit Styled(kit::StatusBarStyle style, bool hidden = false)
      : style_(style), hidden_(hidden) {}
  kit::StatusBarStyle preferredStatusBarStyle() const override { return style_; }
  bool prefersStatusBarHidden() const override { return hidden_; }

 private:
  kit::StatusBarStyle style_;
  bool hidden_;
};

TEST_F(ApplicationTest, TheStatusBarFollowsTheScreenOnTop) {
  auto window = std::make_shared<kit::Window>();
  window->makeKeyAndVisible();
  auto nav = std::make_shared<kit::NavigationController>(
      std::make_shared<Styled>(kit::StatusBarStyle::darkContent));
  window->setRootViewController(nav);
  auto& app = kit::Application::shared();
  EXPECT_EQ(app.statusBarStyle(), kit::StatusBarStyle::darkContent);
  // The pushed screen, now on top, decides both the style and whether the bar is hidden.
  nav->pushViewController(std::make_shared<Styled>(kit::StatusBarStyle::lightContent, true), false);
  EXPECT_EQ(app.statusBarStyle(), kit::StatusBarStyle::lightContent);
  EXPECT_TRUE(app.isStatusBarHidden());

  // A sheet leaves the status bar to the screen under it; a full-screen screen takes it.
  auto sheet = std::make_shared<Styled>(kit::StatusBarStyle::default_);
  nav->present(sheet, false);
  EXPECT_EQ(app.statusBarStyle(), kit::StatusBarStyle::lightContent);
  nav->dismiss(false);
  auto full = std::make_shared<Styled>(kit::StatusBarStyle::default_);
  full->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  nav->present(full, false);
  // Once the full-screen screen is presented it takes over, and since it does not hide the bar,
  // the bar shows again.
  EXPECT_EQ(app.statusBarStyle(), kit::StatusBarStyle::default_);
  EXPECT_FALSE(app.isStatusBarHidden());
}

// A view that takes keyboard focus, as a text field does.
class Field : public kit::View {
 public:
  using View::View;
  bool canBecomeFirstResponder() const override { return true; }
  bool takesTextInput() const override { return true; }
};

TEST_F(ApplicationTest, TheKeyboardRisesWithFocusAndStaysWhileFocusMoves) {
  for (const char* name :
       {kit::Keyboard::willShowNotification, kit::Keyboard::willHideNotification})
    observe(name);
  std::vector<kit::Rect> endFrames;
  tokens.push_back(kit::NotificationCenter::defaultCenter().addObserver(
      kit::Keyboard::willShowNotification, nullptr, [&](const kit::Notification& n) {
        // The end frame of each will-show notification is kept; an empty Rect stands in if the
        // notification carries none.
        endFrames.push_back(kit::Keyboard::frame(n).value_or(kit::Rect{}));
      }));
  auto window = std::make_shared<kit::Window>();
  window->makeKeyAndVisible();
  auto a = std::make_shared<Field>(kit::Rect(0, 0, 100, 30));
  auto b = std::make_shared<Field>(kit::Rect(0, 40, 100, 30));
  window->addSubview(a);
  window->addSubview(b);

  ASSERT_TRUE(a->becomeFirstResponder());
  // Moving focus from a to b posts a second will-show but no hide between them, so the keyboard
  // stays up.
  ASSERT_TRUE(b->becomeFirstResponder());
  EXPECT_TRUE(kit::Keyboard::isVisible());
  window->endEditing(true);
  window->endEditing(true);  // nothing left to resign: no second hide
  EXPECT_FALSE(kit::Keyboard::isVisible());
  EXPECT_EQ(posted,
            (Events{kit::Keyboard::willShowNotification, kit::Keyboard::willShowNotification,
                    kit::Keyboard::willHideNotification}));
  // On the 375 × 812 screen the keyboard fills the full width and sits flush with the bottom edge.
  const kit::Rect shown(0, 812 - kit::Keyboard::kHeight, 375, kit::Keyboard::kHeight);
  EXPECT_EQ(endFrames, (std::vector<kit::Rect>{shown, shown}));

  // A focused field that leaves the window takes the keyboard with it.
  ASSERT_TRUE(a->becomeFirstResponder());
  // Removing the focused view from its window ends its focus and hides the keyboard without an
  // endEditing call.
  a->removeFromSuperview();
  EXPECT_FALSE(kit::Keyboard::isVisible());
  EXPECT_EQ(posted.back(), kit::Keyboard::willHideNotification);
}

TEST_F(ApplicationTest, ViewsKnowWhichPartOfTheSafeAreaTheyCover) {
  auto window = std::make_shared<kit::Window>();
  struct Case {
    kit::Rect frame;
    kit::EdgeInsets insets;
  };
  // The screen's insets are 44 at the top and 34 at the bottom of 812 points, and each view gets
  // only its overlap with them. A view from 20 to 30 lies wholly under the top band and gets 10; a
  // view from 700 to 812 overlaps the bottom band from 778 and gets 34.
  const Case cases[] = {
      {{0, 0, 375, 812}, {44, 0, 34, 0}},  {{0, 0, 375, 100}, {44, 0, 0, 0}},
      {{0, 20, 375, 10}, {10, 0, 0, 0}},  // wholly under the notch
      {{0, 700, 375, 112}, {0, 0, 34, 0}}, {{0, 200, 375, 100}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto view = std::make_shared<kit::View>(c.frame);
    window->addSubview(view);
    EXPECT_EQ(view->safeAreaInsets(), c.insets) << c.frame.minY() << "+" << c.frame.height();
  }
  EXPECT_EQ(kit::View(kit::Rect(0, 0, 375, 812)).safeAreaInsets(), kit::EdgeInsets{})
      << "outside a window";
  // Changing the screen's insets shows up at once in the window's insets and in the status bar
  // height.
  kit::Screen::main().setSafeAreaInsets({20, 0, 0, 0});
  EXPECT_EQ(window->safeAreaInsets(), (kit::EdgeInsets{20, 0, 0, 0}));
  EXPECT_EQ(kit::Screen::main().statusBarHeight(), 20);
}

// Supplies two pages in order, with nullptr past either end, so only a forward turn from the first
// page succeeds.
class Pages : public kit::PageViewControllerDataSource {
 public:
  std::shared_ptr<kit::ViewController> viewControllerBefore(kit::PageViewController&,
                                                            kit::ViewController& page) override {
    const auto i = indexOf(page);
    return i > 0 ? pages[i - 1] : nullptr;
  }
  std::shared_ptr<kit::ViewController> viewControllerAfter(kit::PageViewController&,
                                                           kit::ViewController& page) override {
    const auto i = indexOf(page);
    return i + 1 < pages.size() ? pages[i + 1] : nullptr;
  }
  // Returns pages.size() when the page is not in the list.
  std::size_t indexOf(const kit::ViewController& page) const {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (pages[i].get() == &page)
        return i;
    }
    return pages.size();
  }
  std::vector<std::shared_ptr<kit::ViewController>> pages{std::make_shared<kit::ViewController>(),
                                                          std::make_shared<kit::ViewController>()};
};

TEST_F(ApplicationTest, PagesTurnByDraggingUnlessTheScrollViewIsSwitchedOff) {
  auto window = std::make_shared<kit::Window>();
  window->makeKeyAndVisible();
  auto pager = std::make_shared<kit::PageViewController>();
  auto pages = std::make_shared<Pages>();
  pager->setDataSource(pages);
  pager->setViewControllers({pages->pages[0]},
                            kit::PageViewController::NavigationDirection::forward, false);
  window->setRootViewController(pager);
  EXPECT_TRUE(pages->pages[0]->isVisible());

  support::ScreenDriver driver(window);
  // A left swipe turns forward to the second page, which is visible once the deceleration has run
  // out.
  driver.swipe(*pager->view(), support::SwipeDirection::left);
  driver.wait(kit::ScrollView::kDecelerationDuration);
  EXPECT_EQ(pager->viewControllers().front(), pages->pages[1]);
  EXPECT_TRUE(pages->pages[1]->isVisible());
  EXPECT_FALSE(pages->pages[0]->isVisible());

  // The pages' scroll view is a direct subview, where a screen finds it to switch it off.
  std::shared_ptr<kit::ScrollView> found;
  // The scroll view is searched for among the pager view's direct subviews only.
  for (const auto& subview : pager->view()->subviews()) {
    if ((found = std::dynamic_pointer_cast<kit::ScrollView>(subview)))
      break;
  }
  ASSERT_TRUE(found);
  found->setScrollEnabled(false);
  // With scrolling switched off, a right swipe back to the first page changes nothing.
  driver.swipe(*pager->view(), support::SwipeDirection::right);
  driver.wait(kit::ScrollView::kDecelerationDuration);
  EXPECT_EQ(pager->viewControllers().front(), pages->pages[1]);
}

}  // namespace
