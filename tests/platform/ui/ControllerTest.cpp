/*
 * Checks how screens come and go: appearance callbacks and their order, presentation chains and
 * sheets, navigation stacks and tab bars, alerts and action sheets, keys and taps while
 * transitions run, and child screens. screen() makes a LifeCycleRecorder that writes "name
 * callback" lines into one shared Events list, and take() hands over and clears what has gathered,
 * so each check sees only the events since the last. settle() runs the test queue for one
 * transition duration, which completes animated transitions with their did- callbacks and
 * completions. Tests drop their own shared pointers and watch weak pointers to show which
 * controllers the chain still owns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CustomAlertView.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/platform/ui/LifeCycleRecorder.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ControllerDriver.hpp"

namespace {

using kit::ViewController;
using uitest::Events;

using Recorder = uitest::LifeCycleRecorder;

class ControllerTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    window->makeKeyAndVisible();
  }

  std::shared_ptr<Recorder> screen(const std::string& name) {
    return std::make_shared<Recorder>(name, events);
  }
  // The events since the last call.
  Events take() {
    // The moved-from vector is cleared so the next events start from an empty list.
    Events taken = std::move(*events);
    events->clear();
    return taken;
  }
  // One transition duration of queued work finishes any transition an animated call started.
  void settle() { queue().runFor(ViewController::kTransitionDuration); }

  // Shared, so every recorder and ShowRecorder appends to the same list, in call order.
  std::shared_ptr<Events> events = std::make_shared<Events>();
  std::shared_ptr<kit::Window> window;
};

TEST_F(ControllerTest, RootAppearsWhenShownAndLeavesWithWhatItPresents) {
  auto first = screen("first");
  window->setRootViewController(first);
  // A root set on a visible window loads and appears at once, with no transition to wait for.
  EXPECT_EQ(take(), (Events{"first didLoad", "first willAppear", "first didAppear"}));
  EXPECT_TRUE(first->view()->isDescendantOf(*window));

  auto sheet = screen("sheet");
  first->present(sheet, false);
  // The sheet's own callbacks are not under check here.
  take();

  // A hidden window shows its new root only when it becomes visible.
  auto second = screen("second");
  // Only weak pointers stay, so their expiry below shows that the window let go of the old root
  // and the sheet it presented.
  std::weak_ptr<ViewController> weakFirst = first, weakSheet = sheet;
  first.reset();
  sheet.reset();
  window->setHidden(true);
  window->setRootViewController(second);
  // Replacing the root takes down the presented sheet first, then the old root; the new root loads
  // but, in a hidden window, does not appear.
  EXPECT_EQ(take(), (Events{"sheet willDisappear", "sheet didDisappear", "first willDisappear",
                            "first didDisappear", "second didLoad"}));
  EXPECT_TRUE(weakFirst.expired());
  EXPECT_TRUE(weakSheet.expired());
  // Becoming visible gives the new root its appearance callbacks.
  window->makeKeyAndVisible();
  EXPECT_EQ(take(), (Events{"second willAppear", "second didAppear"}));
  // Only the new root's view remains in the window.
  EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(ControllerTest, PresentingAndDismissingKeepTheChainAndTheOrderOfCallbacks) {
  auto root = screen("root");
  window->setRootViewController(root);
  take();
  auto full = screen("full");
  full->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  int presented = 0;
  // Animated, so the completion waits for settle().
  root->present(full, true, [&] { ++presented; });
  EXPECT_EQ(root->presentedViewController(), full);
  EXPECT_EQ(full->presentingViewController(), root);
  // At the start of an animated presentation only the will- callbacks run, after the new screen
  // loads.
  EXPECT_EQ(take(), (Events{"full didLoad", "root willDisappear", "full willAppear"}));
  EXPECT_EQ(presented, 0);
  settle();
  // The presented screen's didAppear comes before the presenter's didDisappear.
  EXPECT_EQ(take(), (Events{"full didAppear", "root didDisappear"}));
  EXPECT_EQ(presented, 1);
  EXPECT_FALSE(root->view()->window()) << "a covered presenter leaves the window";

  // A sheet leaves the screen under it on screen: no callbacks for it.
  auto sheet = screen("sheet");
  full->present(sheet, false);
  // Not animated, so all three run at once; full, still on screen under the sheet, gets none.
  EXPECT_EQ(take(), (Events{"sheet didLoad", "sheet willAppear", "sheet didAppear"}));
  // The top of the chain root, full, sheet.
  EXPECT_EQ(root->topMostPresentedViewController(), sheet);
  EXPECT_EQ(sheet->presentingViewController(), full);

  // Presenting over a screen that already presents is refused.
  auto refused = screen("refused");
  full->present(refused, false);
  EXPECT_EQ(full->presentedViewController(), sheet);
  // The refused screen never loads its view.
  EXPECT_FALSE(refused->isViewLoaded());

  // Dismissing from the root takes the whole chain away.
  std::weak_ptr<ViewController> weakFull = full, weakSheet = sheet;
  full.reset();
  sheet.reset();
  int dismissed = 0;
  // Dismissing from the root ends the whole chain: the will- callbacks run top down, then the
  // root's willAppear, and the root's view returns to the window before the transition ends.
  root->dismiss(true, [&] { ++dismissed; });
  EXPECT_EQ(take(), (Events{"sheet willDisappear", "full willDisappear", "root willAppear"}));
  EXPECT_TRUE(root->view()->window()) << "the presenter is back under the leaving screens";
  settle();
  // After the transition the root's didAppear comes first, then the leaving screens' didDisappear,
  // top down.
  EXPECT_EQ(take(), (Events{"root didAppear", "sheet didDisappear", "full didDisappear"}));
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  // The chain was their last owner.
  EXPECT_TRUE(weakFull.expired()) << "a dismissed screen is released";
  EXPECT_TRUE(weakSheet.expired());
  // Only the root's view is left in the window.
  EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(ControllerTest, ASheetDimsItsPresenterWhichTakesNoTouchesUntilTheSheetGoes) {
  struct Case {
    kit::ModalPresentationStyle style;
    bool dims;
  };
  // Sheet styles dim their presenter; over-full-screen and full-screen presentations do not.
  const Case cases[] = {
      {kit::ModalPresentationStyle::automatic, true},
      {kit::ModalPresentationStyle::pageSheet, true},
      {kit::ModalPresentationStyle::overFullScreen, false},
      {kit::ModalPresentationStyle::fullScreen, false},
  };
  // The shade is found among the window's direct subviews by the identifier the controller gives
  // it.
  const auto dimming = [&]() -> std::shared_ptr<kit::View> {
    for (const auto& view : window->subviews())
      if (view->accessibilityIdentifier == ViewController::kSheetDimmingIdentifier)
        return view;
    return nullptr;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    // A new root each round, so each case starts with nothing presented.
    auto root = screen("root");
    window->setRootViewController(root);
    // A button in the presenter's top bar, where a sheet leaves the presenter showing.
    int backTaps = 0;
    // The button covers (8, 4) to (88, 44), so the taps at (40, 24) land on it.
    auto back = std::make_shared<kit::Button>(kit::Rect{8, 4, 80, 40});
    back->addAction(kit::ControlEvent::touchUpInside, [&](kit::Control&) { ++backTaps; });
    root->view()->addSubview(back);
    // Made after the root is set, on each round.
    support::ControllerDriver driver(window);

    auto sheet = screen("sheet");
    sheet->modalPresentationStyle = c.style;
    root->present(sheet, false);
    driver.settle();
    const auto shade = dimming();
    EXPECT_EQ(shade != nullptr, c.dims);
    if (shade) {
      // The shade covers the whole window, and the sheet's view is in the window with it.
      EXPECT_EQ(shade->frame(), window->bounds());
      EXPECT_TRUE(sheet->view()->isDescendantOf(*window));
      EXPECT_TRUE(window->hitTest({200, 400})->isDescendantOf(*sheet->view()))
          << "the sheet itself takes its touches";
    }
    driver.screen().tapAt({40, 24});
    driver.settle();
    EXPECT_EQ(backTaps, 0) << "the presenter takes no touches while it presents";

    sheet->dismiss(false);
    driver.settle();
    // Dismissing takes the shade away, and the same tap then reaches the button.
    EXPECT_EQ(dimming(), nullptr);
    driver.screen().tapAt({40, 24});
    driver.settle();
    EXPECT_EQ(backTaps, 1);
  }
}

TEST_F(ControllerTest, DismissingTwoFullScreenLevelsAtOncePutsThePresenterBackInTheWindow) {
  auto root = screen("root");
  window->setRootViewController(root);
  auto middle = screen("middle");
  middle->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  root->present(middle, false);
  auto top = screen("top");
  top->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  middle->present(top, false);
  // Both covered screens leave the window while a full-screen screen is over them.
  EXPECT_FALSE(root->view()->window());
  EXPECT_FALSE(middle->view()->window());

  // One dismissal from the root takes both levels away.
  root->dismiss(true);
  settle();
  // The root's view is back in the window and it presents nothing, so the next presentation is
  // accepted.
  EXPECT_EQ(root->view()->window(), window);
  EXPECT_FALSE(root->presentedViewController());
  // The uncovered screen can present again.
  auto alert = kit::AlertController::make("Title", "Message", kit::AlertControllerStyle::alert);
  root->present(alert, false);
  EXPECT_EQ(root->presentedViewController(), alert);
}

TEST_F(ControllerTest, ADismissedNavigationStackIsReleasedWithItsScreens) {
  auto root = screen("root");
  window->setRootViewController(root);
  auto first = screen("first");
  auto nav = std::make_shared<kit::NavigationController>(first);
  // Presented full screen, so root leaves the window while the stack shows.
  nav->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  root->present(nav, false);
  auto second = screen("second");
  nav->pushViewController(second, false);
  EXPECT_EQ(second->navigationController(), nav);
  // A screen inside a presented stack reaches the stack's presenter.
  EXPECT_EQ(first->presentingViewController(), root);
  EXPECT_EQ(second->presentingViewController(), root);

  // Presenting from a screen in the stack goes through the stack.
  auto alert = kit::AlertController::make("Title", "Message", kit::AlertControllerStyle::alert);
  second->present(alert, false);
  // The alert is presented by the stack, and second reports it because it presents through nav.
  EXPECT_EQ(nav->presentedViewController(), alert);
  EXPECT_EQ(second->presentedViewController(), alert);
  EXPECT_EQ(alert->presentingViewController(), nav);

  // Weak pointers to every screen of the stack and to the alert show below that the dismissal
  // releases them all.
  std::weak_ptr<ViewController> weakNav = nav, weakFirst = first, weakSecond = second,
                                weakAlert = alert;
  nav.reset();
  first.reset();
  alert.reset();
  // Clears the callbacks gathered while setting up.
  take();
  // What a back button on the stack's first screen does: its presenter dismisses it all.
  second->presentingViewController()->dismiss(true);
  second.reset();
  settle();
  EXPECT_TRUE(weakNav.expired());
  EXPECT_TRUE(weakFirst.expired());
  EXPECT_TRUE(weakSecond.expired());
  EXPECT_TRUE(weakAlert.expired());
  // Only second, on top, and root appear in the list: first never showed, and the alert is not a
  // recorder.
  EXPECT_EQ(take(), (Events{"second willDisappear", "root willAppear", "root didAppear",
                            "second didDisappear"}));
}

class ShowRecorder : public kit::NavigationControllerDelegate {
 public:
  // Appends "nav willShow" and "nav didShow" with the shown screen's title to the same list as the
  // screens, so the tests can check its place among their callbacks.
  explicit ShowRecorder(std::shared_ptr<Events> events) : events_(std::move(events)) {}
  void willShow(kit::NavigationController&, ViewController& shown, bool) override {
    events_->push_back("nav willShow " + shown.title());
  }
  void didShow(kit::NavigationController&, ViewController& shown, bool) override {
    events_->push_back("nav didShow " + shown.title());
  }

 private:
  std::shared_ptr<Events> events_;
};

TEST_F(ControllerTest, PushingAndPoppingKeepTheStackAndReleasePoppedScreens) {
  auto home = screen("home");
  auto nav = std::make_shared<kit::NavigationController>(home);
  auto showRecorder = std::make_shared<ShowRecorder>(events);
  nav->setDelegate(showRecorder);
  window->setRootViewController(nav);
  EXPECT_EQ(take(), (Events{"home didLoad", "home willAppear", "home didAppear"}));
  EXPECT_EQ(home->navigationController(), nav);

  auto detail = screen("detail");
  nav->pushViewController(detail, true);
  EXPECT_EQ(nav->topViewController(), detail);
  // willShow runs before the pushed screen loads; on an animated push only the will- callbacks run
  // at once.
  EXPECT_EQ(take(), (Events{"nav willShow detail", "detail didLoad", "home willDisappear",
                            "detail willAppear"}));
  settle();
  // After the transition the did- callbacks run, and didShow comes last.
  EXPECT_EQ(take(), (Events{"home didDisappear", "detail didAppear", "nav didShow detail"}));
  EXPECT_FALSE(home->view()->window());
  // The bar's title follows the top screen's title.
  EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "detail");
  // Its back button names the screen below beside a chevron drawn in the button's tint.
  const auto& back = *nav->navigationBar()->backButton();
  // The back button is titled with the screen below.
  EXPECT_EQ(back.currentTitle(), std::optional<std::string>("home"));
  ASSERT_TRUE(back.currentImage());
  // Template rendering lets the chevron take the button's tint.
  EXPECT_EQ(back.currentImage()->renderingMode(), kit::Image::RenderingMode::alwaysTemplate);

  auto more = screen("more");
  nav->pushViewController(more, false);
  nav->pushViewController(more, false);  // the same screen twice is ignored
  EXPECT_EQ(nav->viewControllers().size(), 3u);
  take();

  // Back through the bar's button, as a user does.
  support::ControllerDriver driver(window);
  // After the reset the stack is more's only owner, so popping it must release it.
  std::weak_ptr<ViewController> weakMore = more, weakDetail = detail;
  more.reset();
  // goBack taps the bar's back button; the list below holds the did- callbacks too, so the driver
  // waits out the pop.
  driver.goBack();
  EXPECT_TRUE(weakMore.expired()) << "a popped screen is released";
  // A pop runs the same pattern as a push: willShow first, will- callbacks, did- callbacks, and
  // didShow last.
  EXPECT_EQ(take(), (Events{"nav willShow detail", "more willDisappear", "detail willAppear",
                            "more didDisappear", "detail didAppear", "nav didShow detail"}));

  detail.reset();
  // Unanimated, and returns the screens taken off: only detail, which no longer has a stack.
  const auto popped = nav->popToRootViewController(false);
  ASSERT_EQ(popped.size(), 1u);
  EXPECT_EQ(popped.front()->title(), "detail");
  EXPECT_EQ(popped.front()->navigationController(), nullptr);
  // popViewController returns the popped screen, null here.
  EXPECT_EQ(nav->popViewController(false), nullptr) << "the root stays";
  EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{home}));
  EXPECT_TRUE(home->isVisible());
}

TEST_F(ControllerTest, APushTheStackCannotDoIsRefusedAloud) {
  auto home = screen("home");
  auto nav = std::make_shared<kit::NavigationController>(home);
  window->setRootViewController(nav);
  settle();

  // A screen already shown is refused with a line saying why.
  testing::internal::CaptureStderr();
  // Pushing the root again is refused, and the reason goes to stderr.
  nav->pushViewController(home, false);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("push ignored: it is already in the stack"),
            std::string::npos);
  EXPECT_EQ(nav->viewControllers().size(), 1u);

#if !defined(KIT_CHECKS)
  // So is a stack pushed on a stack (which the checked build stops at, below).
  testing::internal::CaptureStderr();
  // In builds without KIT_CHECKS, a navigation controller pushed on another is refused the same
  // way, and the stack is unchanged.
  nav->pushViewController(std::make_shared<kit::NavigationController>(screen("other")), false);
  EXPECT_NE(
      testing::internal::GetCapturedStderr().find("push ignored: it is a navigation controller"),
      std::string::npos);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(nav->topViewController(), home);
#endif
}

#if defined(KIT_CHECKS)
using NavigationControllerDeathTest = ControllerTest;

TEST_F(NavigationControllerDeathTest, AStackPushedOnAStackStopsTheCheckedBuild) {
  auto nav = std::make_shared<kit::NavigationController>(screen("home"));
  window->setRootViewController(nav);
  settle();
  auto other = std::make_shared<kit::NavigationController>(screen("other"));
  // In the checked build the same push ends the process with this message.
  EXPECT_DEATH(nav->pushViewController(other, false),
               "check failed: a navigation controller pushed on a navigation controller");
}
#endif
// A double tap on what pushes a screen opens it once: the second tap lands while the screen is
// being pushed, and taps reach screens again once it is in place. A way back (a pop, a dismissal)
// shows the screen reached at once, and that screen takes a tap at once: a double tap on what goes
// back goes back one screen, as its second tap, on the spot of the first, is the one let go.
TEST_F(ControllerTest,
       NoTapLandsWhileAScreenIsPushedOrPresentedAndTheScreenReachedByAWayBackTakesOneAtOnce) {
  auto root = screen("root");
  auto nav = std::make_shared<kit::NavigationController>(root);
  window->setRootViewController(nav);
  support::ControllerDriver driver(window);
  // Each screen's button, in the same place, pushes the next one.
  std::function<std::shared_ptr<kit::Button>(ViewController&)> pushing = [&](ViewController& from) {
    auto button = std::make_shared<kit::Button>(kit::Rect{40, 300, 200, 60});
    button->addAction(kit::ControlEvent::touchUpInside, [&](kit::Control&) {
      auto next = screen("next");
      pushing(*next);
      nav->pushViewController(next, true);
    });
    from.view()->addSubview(button);
    return button;
  };
  // The first tap starts a push; the second lands mid-push and is not let through.
  driver.screen().doubleTap(*pushing(*root));
  EXPECT_EQ(nav->viewControllers().size(), 2u) << "the second tap opened nothing more";
  driver.settle();
  // The button of the screen on top, its last subview, pushes a third screen once the first push
  // is over.
  driver.screen().tap(*nav->topViewController()->view()->subviews().back());
  driver.settle();
  EXPECT_EQ(nav->viewControllers().size(), 3u) << "taps land again once the push is over";

  // Over the screens, a button that counts the taps that reach it.
  int taps = 0;
  // Added to the window, outside every screen, so it counts the taps that reach the window during
  // each transition.
  auto counter = std::make_shared<kit::Button>(kit::Rect{0, 600, 200, 60});
  counter->addAction(kit::ControlEvent::touchUpInside, [&](kit::Control&) { ++taps; });
  window->addSubview(counter);
  auto sheet = screen("sheet");
  sheet->modalPresentationStyle = kit::ModalPresentationStyle::overFullScreen;
  struct Transition {
    const char* what;
    std::function<void()> start;
    int tapsAtOnce;  // of a tap while it runs
  };
  // tapsAtOnce says a pop and a dismissal let a tap through mid-transition and a presentation does
  // not; the sheet is over full screen.
  const Transition transitions[] = {
      {"pop", [&] { nav->popViewController(true); }, 1},
      {"present", [&] { nav->present(sheet, true); }, 0},
      {"dismiss", [&] { sheet->dismiss(true); }, 1},
  };
  // A finger that lands at once, without waiting for the screens to be in place.
  const auto tapNow = [&](const kit::View& view) {
    // Presses and lifts at the view's centre in window coordinates without settling first.
    auto touch = window->touchDown(view.convertRectTo(view.bounds(), nullptr).center());
    window->touchUp(touch);
    queue().runUntilIdle();
  };
  for (const auto& t : transitions) {
    SCOPED_TRACE(t.what);
    t.start();
    // Keeps the counter above anything the transition put in the window.
    window->bringSubviewToFront(*counter);
    tapNow(*counter);
    EXPECT_EQ(taps, t.tapsAtOnce);
    driver.settle();
    driver.screen().tap(*counter);
    // Once the transition is over, each case lets the tap through.
    EXPECT_EQ(taps, t.tapsAtOnce + 1);
    // Reset for the next transition, which starts from the stack and sheet the last one left.
    taps = 0;
  }

  // Each screen's back, in the same place, pops it; a double tap on it goes back one screen.
  nav->pushViewController(screen("last"), false);
  // The earlier pop left two screens and "last" makes three; each now gets a back button at the
  // same frame, popping animated, with nav captured by reference.
  for (const auto& shown : nav->viewControllers()) {
    auto back = std::make_shared<kit::Button>(kit::Rect{40, 100, 200, 60});
    back->addAction(kit::ControlEvent::touchUpInside,
                    [&](kit::Control&) { nav->popViewController(true); });
    shown->view()->addSubview(back);
  }
  ASSERT_EQ(nav->viewControllers().size(), 3u);
  const auto& back = *nav->topViewController()->view()->subviews().back();
  const kit::Point backAt = back.convertRectTo(back.bounds(), nullptr).center();
  // Two press-and-lift pairs at one point with no settling between them; only one pop results,
  // leaving two screens.
  for (int tap = 0; tap < 2; ++tap)
    window->touchUp(window->touchDown(backAt));
  queue().runUntilIdle();
  EXPECT_EQ(nav->viewControllers().size(), 2u) << "the second tap went back no further";
}

// A screen popped or dismissed leaves the window at once, its did- callbacks still after the
// transition; a finger already down on it when it goes takes nothing when it lifts: neither its
// button nor a tap recognizer on it answers, and the button hears that the touch was cancelled.
TEST_F(ControllerTest, AScreenThatGoesBackLeavesTheWindowAtOnceAndTakesNoFingerWithIt) {
  auto root = screen("root");
  auto nav = std::make_shared<kit::NavigationController>(root);
  window->setRootViewController(nav);
  struct Case {
    const char* what;
    std::function<std::shared_ptr<ViewController>()> show;
    std::function<void(ViewController&)> leave;
    Events atOnce, after;
  };
  // Each case shows a screen and takes it away, both animated; atOnce are the callbacks expected
  // as it leaves, after those expected once the transition ends.
  const Case cases[] = {
      {"popped",
       [&] {
         auto top = screen("top");
         nav->pushViewController(top, true);
         return top;
       },
       [&](ViewController&) { nav->popViewController(true); },
       {"top willDisappear", "root willAppear"},
       {"top didDisappear", "root didAppear"}},
      {"dismissed",
       [&] {
         auto sheet = screen("sheet");
         nav->present(sheet, true);
         return sheet;
       },
       [&](ViewController& sheet) { sheet.dismiss(true); },
       {"sheet willDisappear"},
       {"sheet didDisappear"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Shown and settled, so the callbacks of showing are over before take() below.
    const auto leaving = c.show();
    settle();
    int taps = 0, cancels = 0, recognized = 0;
    // A button and a tappable pad on the leaving screen; the counters tell what each heard.
    auto button = std::make_shared<kit::Button>(kit::Rect{40, 300, 200, 60});
    button->addAction(kit::ControlEvent::touchUpInside, [&](kit::Control&) { ++taps; });
    button->addAction(kit::ControlEvent::touchCancel, [&](kit::Control&) { ++cancels; });
    leaving->view()->addSubview(button);
    auto pad = std::make_shared<kit::View>(kit::Rect{40, 400, 200, 60});
    pad->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([&](kit::GestureRecognizer& r) {
          // Only a recognized tap counts.
          if (r.state() == kit::GestureRecognizer::recognized)
            ++recognized;
        }));
    leaving->view()->addSubview(pad);
    // Two fingers go down before the screen leaves and lift only after it has left the window.
    const auto onButton =
        window->touchDown(button->convertRectTo(button->bounds(), nullptr).center());
    const auto onPad = window->touchDown(pad->convertRectTo(pad->bounds(), nullptr).center());
    // Clears the events of showing.
    take();
    c.leave(*leaving);
    EXPECT_FALSE(leaving->view()->window()) << "gone from the window at once";
    EXPECT_EQ(take(), c.atOnce);
    // Both fingers lift together: the button must hear one cancel and no tap, and the recognizer
    // must recognize nothing.
    window->touchesUp({onButton, onPad});
    queue().runUntilIdle();
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(recognized, 0);
    settle();
    EXPECT_EQ(take(), c.after) << "the did- callbacks after the transition";
  }
}

TEST_F(ControllerTest, PoppingToAScreenSkipsTheCallbacksOfScreensThatNeverShowed) {
  auto a = screen("a"), b = screen("b"), c = screen("c");
  auto nav = std::make_shared<kit::NavigationController>(a);
  window->setRootViewController(nav);
  // Sets three screens unanimated, so b is never shown.
  nav->setViewControllers({a, b, c}, false);
  take();
  // An animated pop to a returns the popped screens bottom up, b then c.
  const auto popped = nav->popToViewController(a, true);
  EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{b, c}));
  settle();
  // b never appeared, so it gets no callbacks.
  EXPECT_EQ(take(), (Events{"c willDisappear", "a willAppear", "c didDisappear", "a didAppear"}));

  // Hiding the bar gives the screen the whole view.
  nav->setNavigationBarHidden(true, false);
  // With the bar hidden, a fills the stack's view.
  EXPECT_EQ(a->view()->frame(), nav->view()->bounds());
}

class Veto : public kit::TabBarControllerDelegate {
 public:
  // Refuses any tab whose screen is titled "locked".
  bool shouldSelect(kit::TabBarController&, ViewController& controller) override {
    return controller.title() != "locked";
  }
  void didSelect(kit::TabBarController& tabs, ViewController&) override {
    // Reads the index after the change, so it records where the selection moved to.
    selected.push_back(tabs.selectedIndex());
  }
  std::vector<int> selected;
};

class CountingTabs : public kit::TabBarController {
 public:
  // Counts every call, after the base has applied or ignored it; the tab test shows that a bar tap
  // goes through this setter.
  void setSelectedIndex(int index) override {
    TabBarController::setSelectedIndex(index);
    ++selections;
  }
  int selections = 0;
};

TEST_F(ControllerTest, TabsSwitchScreensThroughTheOverridableSetterAndTheDelegate) {
  auto tabs = std::make_shared<CountingTabs>();
  auto one = screen("one"), two = screen("two"), locked = screen("locked");
  // Screens are set before the controller becomes the root.
  tabs->setViewControllers({one, two, locked});
  auto veto = std::make_shared<Veto>();
  tabs->setDelegate(veto);
  window->setRootViewController(tabs);
  // Becoming the root shows the first tab at once.
  EXPECT_EQ(take(), (Events{"one didLoad", "one willAppear", "one didAppear"}));
  EXPECT_EQ(one->tabBarController(), tabs);
  EXPECT_FALSE(two->isViewLoaded()) << "a tab's screen loads when first shown";

  support::ScreenDriver driver(window);
  // The bar's button for index 1; the switch interleaves one's and two's callbacks, will- before
  // did-.
  driver.tap(*tabs->tabBar()->buttons()[1]);
  EXPECT_EQ(tabs->selectedViewController(), two);
  EXPECT_EQ(take(), (Events{"two didLoad", "one willDisappear", "two willAppear",
                            "one didDisappear", "two didAppear"}));
  driver.tap(*tabs->tabBar()->buttons()[2]);
  // The refusal comes before the setter: the delegate and the setter each count one selection.
  EXPECT_EQ(tabs->selectedIndex(), 1) << "the delegate refused the locked tab";
  EXPECT_EQ(veto->selected, (std::vector<int>{1}));
  EXPECT_EQ(tabs->selections, 1);

  tabs->setSelectedIndex(7);
  EXPECT_EQ(tabs->selectedIndex(), 1) << "an index beyond the tabs is ignored";
}

TEST_F(ControllerTest, AlertActionsRunTheirHandlersAfterTheAlertIsGone) {
  auto root = screen("root");
  window->setRootViewController(root);
  take();
  Events handled;
  auto alert =
      kit::AlertController::make("Log Out", "Are you sure?", kit::AlertControllerStyle::alert);
  alert->addAction(
      std::make_shared<kit::AlertAction>("Cancel", kit::AlertActionStyle::cancel,
                                         [&](kit::AlertAction&) { handled.push_back("cancel"); }));
  alert->addAction(std::make_shared<kit::AlertAction>(
      "Yes", kit::AlertActionStyle::default_, [&](kit::AlertAction& action) {
        handled.push_back(*action.title());
        EXPECT_EQ(root->presentedViewController(), nullptr) << "the alert has gone first";
      }));
  root->present(alert, true);
  EXPECT_TRUE(take().empty()) << "the screen under an alert stays on screen";

  support::ControllerDriver driver(window);
  EXPECT_EQ(driver.alert(), alert);
  // The message shows as a label the driver can find by its text.
  EXPECT_EQ(driver.screen().find(support::By::text("Are you sure?"))->kindName(), "Label");
  std::weak_ptr<kit::AlertController> weakAlert = alert;
  // Only the presenting chain owns the alert now, so it expires once it goes.
  alert.reset();
  driver.tapAlertAction("Yes");
  EXPECT_EQ(handled, (Events{"Yes"}));
  EXPECT_TRUE(weakAlert.expired());
  // With no alert left, the driver throws.
  EXPECT_THROW(driver.tapAlertAction("Yes"), support::DriverError);
}

TEST_F(ControllerTest, ATapBesideAnActionSheetCountsAsItsCancelActionOnce) {
  auto root = screen("root");
  window->setRootViewController(root);
  int cancelled = 0, unfollowed = 0;
  auto sheet = kit::AlertController::make("Unfollow ann", "Are you sure?",
                                          kit::AlertControllerStyle::actionSheet);
  sheet->addAction(std::make_shared<kit::AlertAction>("Cancel", kit::AlertActionStyle::cancel,
                                                      [&](kit::AlertAction&) { ++cancelled; }));
  sheet->addAction(std::make_shared<kit::AlertAction>(
      "Unfollow", kit::AlertActionStyle::destructive, [&](kit::AlertAction&) { ++unfollowed; }));
  root->present(sheet, false);
  support::ControllerDriver driver(window);
  // The cancel button comes last, apart below the others, in a rounded block of its own.
  const auto cancelButton = sheet->buttonFor(*sheet->action("Cancel"));
  const auto unfollowButton = sheet->buttonFor(*sheet->action("Unfollow"));
  const Rect cancelFrame = support::ScreenDriver::frameInWindow(*cancelButton);
  const Rect unfollowFrame = support::ScreenDriver::frameInWindow(*unfollowButton);
  // At least 8 points below the Unfollow button.
  EXPECT_GE(cancelFrame.minY(), unfollowFrame.maxY() + 8) << "a gap between the blocks";
  EXPECT_NE(cancelButton->superview(), unfollowButton->superview());
  // The cancel block has rounded corners.
  EXPECT_GT(cancelButton->superview()->layer().cornerRadius, 0);

  // (20, 100) lies beside the sheet.
  driver.screen().tapAt({20, 100});
  // The sheet went at once: a second tap where its button was reaches nothing of it.
  EXPECT_FALSE(unfollowButton->window());
  // The second tap lands where Unfollow's button was, and nothing of the sheet is there.
  driver.screen().tapAt(unfollowFrame.center());
  driver.settle();
  // The tap beside counts as Cancel exactly once, and Unfollow never runs.
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(unfollowed, 0);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

// A tap inside an action sheet off its buttons (its title, its message, between its blocks) is no
// answer: the sheet stays for one. Only a tap beside it backs out.
TEST_F(ControllerTest, ATapInsideAnActionSheetOffItsButtonsLeavesItOpen) {
  auto root = screen("root");
  window->setRootViewController(root);
  std::vector<std::string> chosen;
  auto sheet = kit::AlertController::make("Report this post", "It goes to our team.",
                                          kit::AlertControllerStyle::actionSheet);
  for (const auto& [title, style] : {std::pair{"Cancel", kit::AlertActionStyle::cancel},
                                     std::pair{"Report", kit::AlertActionStyle::destructive}}) {
    sheet->addAction(std::make_shared<kit::AlertAction>(
        title, style, [&chosen](kit::AlertAction& a) { chosen.push_back(*a.title()); }));
  }
  root->present(sheet, false);
  support::ControllerDriver driver(window);
  window->layoutIfNeeded();
  const auto inWindow = [](const kit::View& view) {
    return support::ScreenDriver::frameInWindow(view);
  };
  const Rect report = inWindow(*sheet->buttonFor(*sheet->action("Report")));
  const Rect cancel = inWindow(*sheet->buttonFor(*sheet->action("Cancel")));
  // The block holding the title, the message and the rows.
  const Rect rows = inWindow(*sheet->buttonFor(*sheet->action("Report"))->superview());
  const kit::Point inside[] = {
      {rows.midX(), rows.minY() + 2},                        // the title's top edge
      {rows.minX() + 4, (rows.minY() + report.minY()) / 2},  // the text's left margin
      {rows.midX(), (report.maxY() + cancel.minY()) / 2},    // between the blocks
  };
  // Each point lies inside the sheet but off its buttons, so the sheet stays and no action runs.
  for (const kit::Point& at : inside) {
    driver.screen().tapAt(at);
    driver.settle();
    EXPECT_EQ(root->presentedViewController(), sheet) << at.x << "," << at.y;
  }
  EXPECT_TRUE(chosen.empty());
  // 10 points above the block is beside the sheet and counts as Cancel.
  driver.screen().tapAt({rows.midX(), rows.minY() - 10});
  driver.settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(chosen, std::vector<std::string>{"Cancel"});
}

// An action sheet parts its title and rows with hairlines, one above each row, and sets its
// cancel button apart in a rounded block of its own, below a gap, at the bottom.
TEST_F(ControllerTest, AnActionSheetPartsItsRowsAndSetsCancelApart) {
  auto root = screen("root");
  window->setRootViewController(root);
  auto sheet = kit::AlertController::make("Sign Up With", std::nullopt,
                                          kit::AlertControllerStyle::actionSheet);
  sheet->addAction(std::make_shared<kit::AlertAction>("Cancel", kit::AlertActionStyle::cancel));
  for (const char* title : {"Facebook", "Google", "Apple", "E-mail"})
    sheet->addAction(std::make_shared<kit::AlertAction>(title, kit::AlertActionStyle::default_));
  root->present(sheet, false);
  window->layoutIfNeeded();

  const auto frameOf = [&](const char* title) {
    return support::ScreenDriver::frameInWindow(*sheet->buttonFor(*sheet->action(title)));
  };
  // Visible subviews as wide as the block and at most 1 point high count as hairlines; tops are
  // rounded to hundredths, as are the row tops, so the two lists compare exactly.
  const auto hairlinesIn = [](const kit::View& block) {
    std::vector<double> tops;
    for (const auto& line : block.subviews()) {
      if (!line->isHidden() && line->frame().height() > 0 && line->frame().height() <= 1 &&
          line->frame().width() == block.bounds().width())
        tops.push_back(std::round(line->frame().minY() * 100) / 100);
    }
    std::sort(tops.begin(), tops.end());
    return tops;
  };
  // The block of the four rows, apart from Cancel's.
  const auto& rows = *sheet->buttonFor(*sheet->action("Facebook"))->superview();
  std::vector<double> rowTops;
  for (const char* title : {"Facebook", "Google", "Apple", "E-mail"})
    rowTops.push_back(
        std::round(sheet->buttonFor(*sheet->action(title))->frame().minY() * 100) / 100);
  // Both lists are sorted tops in the rows block's coordinates, so equality pairs one hairline
  // with each row's top.
  EXPECT_EQ(hairlinesIn(rows), rowTops) << "one above each row, the first below the title";
  // The first row starts below the title, so its hairline parts title from rows.
  EXPECT_GT(rowTops.front(), 0);

  const auto& cancelBlock = *sheet->buttonFor(*sheet->action("Cancel"))->superview();
  EXPECT_NE(&cancelBlock, &rows);
  // The cancel block has no hairlines, but the same corner radius as the rows.
  EXPECT_TRUE(hairlinesIn(cancelBlock).empty());
  EXPECT_EQ(cancelBlock.layer().cornerRadius, rows.layer().cornerRadius);
  EXPECT_GT(cancelBlock.layer().cornerRadius, 0);
  const Rect cancel = frameOf("Cancel");
  // Cancel was added first but sits last, 8 below the last row.
  EXPECT_NEAR(cancel.minY(), frameOf("E-mail").maxY() + 8, 1e-9);
  // 812 - 34 - 8 = 770: the window height less the bottom inset and an 8-point margin.
  EXPECT_NEAR(cancel.maxY(), 812 - 34 - 8, 1e-9) << "above the home indicator's inset";
  // The cancel block is exactly the button's frame.
  EXPECT_EQ(support::ScreenDriver::frameInWindow(cancelBlock), cancel);
}

// An alert parts its buttons from its text with a hairline. Two buttons whose titles fit share a
// row, parted by an upright hairline; more buttons, or titles too long for half the row, stand
// one above the other with a hairline above each.
TEST_F(ControllerTest, AnAlertsTwoButtonsShareARowPartedByHairlines) {
  auto root = screen("root");
  window->setRootViewController(root);
  struct Case {
    std::optional<std::string> title;  // none: an alert of buttons alone
    std::vector<std::string> buttons;
    bool sideBySide;
  };
  const Case cases[] = {
      {"Log Out", {"Cancel", "Yes"}, true},
      {std::nullopt, {"No", "Yes"}, true},
      {"Delete Account", {"Cancel", "Keep", "Delete"}, false},
      {"Post not sent", {"Cancel", "Send it again from the drafts"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons.back());
    // A message goes with a title only; the second case has neither.
    auto alert = kit::AlertController::make(
        c.title, c.title ? "Are you sure?" : std::optional<std::string>(),
        kit::AlertControllerStyle::alert);
    // The first button is the cancel one.
    for (std::size_t i = 0; i < c.buttons.size(); ++i)
      alert->addAction(std::make_shared<kit::AlertAction>(
          c.buttons[i], i == 0 ? kit::AlertActionStyle::cancel : kit::AlertActionStyle::default_));
    root->present(alert, false);
    window->layoutIfNeeded();
    std::vector<Rect> buttons;
    for (const auto& title : c.buttons)
      buttons.push_back(alert->buttonFor(*alert->action(title))->frame());
    // The box holding the text and the buttons.
    const auto& box = *alert->buttonFor(*alert->action(c.buttons.front()))->superview();
    const double width = box.bounds().width();
    std::vector<double> across, upright;  // tops of the lines across, middles of upright ones
    // Buttons are skipped; of the rest, full-width lines at most 1 high go across, and lines at
    // most 1 wide and taller than 1 stand upright.
    for (const auto& line : box.subviews()) {
      const Rect f = line->frame();
      if (line->isHidden() || std::dynamic_pointer_cast<kit::Button>(line))
        continue;
      if (f.height() > 0 && f.height() <= 1 && f.width() == width)
        across.push_back(f.minY());
      else if (f.width() > 0 && f.width() <= 1 && f.height() > 1)
        upright.push_back(f.midX());
    }
    std::sort(across.begin(), across.end());
    // Top of the first button, 0 when there is no text above it.
    const double textBottom = buttons.front().minY();
    EXPECT_EQ(textBottom > 0, c.title.has_value());
    EXPECT_EQ(box.bounds().height(), buttons.back().maxY()) << "the buttons close the box";
    if (c.sideBySide) {
      // Side by side: two 44-high halves from the text's bottom, one upright line at the middle,
      // and a line across only under text.
      EXPECT_EQ(buttons[0], Rect(0, textBottom, width / 2, 44));
      EXPECT_EQ(buttons[1], Rect(width / 2, textBottom, width / 2, 44));
      EXPECT_EQ(upright, std::vector<double>{width / 2});
      EXPECT_EQ(across, c.title ? std::vector<double>{textBottom} : std::vector<double>{})
          << "a line under the text only";
    } else {
      std::vector<double> tops;
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Stacked: full-width 44-point rows, the i-th at textBottom + 44 × i; a line across sits
        // at each row's top, the first one also under the text.
        EXPECT_EQ(buttons[i], Rect(0, textBottom + 44 * static_cast<double>(i), width, 44));
        tops.push_back(buttons[i].minY());
      }
      EXPECT_EQ(across, tops) << "one under the text and one between each two buttons";
      EXPECT_TRUE(upright.empty());
    }
    // Each case dismisses and settles before the next presentation.
    root->dismiss(false);
    settle();
  }
}

// An alert's text that wraps takes lines of even length, centred in the box, never a last line
// of one word; it keeps to as many lines as the box's whole width would give it.
TEST_F(ControllerTest, AnAlertsWrappedTextHasLinesOfEvenLength) {
  auto root = screen("root");
  window->setRootViewController(root);
  const std::vector<std::string> messages = {
      "If you go back now, your changes will be lost.",
      "If you exit now, all your changes will be lost",
      "Unable to get favorite items at the moment, please make sure you have internet connection "
      "and try later"};
  for (const auto& message : messages) {
    SCOPED_TRACE(message);
    auto alert = kit::AlertController::make("Exit?", message, kit::AlertControllerStyle::alert);
    alert->addAction(std::make_shared<kit::AlertAction>("Stay", kit::AlertActionStyle::cancel));
    root->present(alert, false);
    window->layoutIfNeeded();
    // Searches the alert's view tree depth first for the label whose text is the message.
    std::function<const kit::Label*(const kit::View&)> find =
        [&](const kit::View& view) -> const kit::Label* {
      if (const auto* label = dynamic_cast<const kit::Label*>(&view);
          label && label->text() == message)
        return label;
      for (const auto& child : view.subviews())
        if (const auto* found = find(*child))
          return found;
      return nullptr;
    };
    const kit::Label* label = find(*alert->view());
    ASSERT_NE(label, nullptr);
    const Rect at = label->frame();
    const double boxWidth = label->superview()->bounds().width();
    // Lines at the label's own width.
    const auto lines = label->textLayout(at.width()).lines();
    ASSERT_GE(lines.size(), 2u) << "the text wraps";
    // The same count as at the box width less 32, so evening out the lines adds none.
    EXPECT_EQ(lines.size(), label->textLayout(boxWidth - 32).lines().size());
    const auto [shortest, longest] = std::minmax_element(
        lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.width < b.width; });
    // The shortest line is at least 60 percent of the longest.
    EXPECT_GE(shortest->width, 0.6 * longest->width) << "a line of a word or two";
    // Centred across the box.
    EXPECT_DOUBLE_EQ(at.midX(), boxWidth / 2);
    EXPECT_LE(label->sizeThatFits({at.width(), 0}).height, at.height()) << "every line shows";
    root->dismiss(false);
    settle();
  }
}

// Escape backs out of an alert's question and never performs a destructive answer: where the
// cancel button (or the only button) destroys something, the alert just closes. Return takes the
// answer that stands out (the preferred one, the only one, else the bold cancel button) unless it
// throws work away.
TEST_F(ControllerTest, EscapeBacksOutOfAnAlertAndNoKeyThrowsWorkAway) {
  auto root = screen("root");
  window->setRootViewController(root);
  support::ControllerDriver driver(window);
  struct Answer {
    const char* title;
    kit::AlertActionStyle style;
    bool discardsWork;
  };
  using Style = kit::AlertActionStyle;
  struct Case {
    const char* what;
    kit::AlertControllerStyle shape;
    std::vector<Answer> answers;
    kit::Key key;
    const char* chosen;  // "" when the alert closes without an answer, null when it stays
  };
  const Answer discard{"Discard", Style::cancel, true};
  const Answer stay{"Stay", Style::default_, false};
  const Answer ok{"OK", Style::default_, false};
  const Answer cancel{"Cancel", Style::cancel, false};
  const Answer yes{"Yes", Style::default_, false};
  // Return or Escape in a cancel-and-yes question takes Cancel; with two plain answers nothing
  // stands out and the alert stays. A cancel button that discards is closed on Escape without its
  // handler and is not taken by Return. A lone destructive answer closes without running on
  // Escape, and a lone answer that discards is not taken by Return.
  const Case cases[] = {
      {"Return in a two-button question", kit::AlertControllerStyle::alert, {cancel, yes},
       kit::Key::returnKey, "Cancel"},
      {"Escape in a two-button question", kit::AlertControllerStyle::alert, {cancel, yes},
       kit::Key::escape, "Cancel"},
      {"Return with the cancel button last", kit::AlertControllerStyle::alert, {yes, cancel},
       kit::Key::returnKey, "Cancel"},
      {"Return in an action sheet", kit::AlertControllerStyle::actionSheet,
       {{"Delete", Style::destructive, false}, cancel}, kit::Key::returnKey, "Cancel"},
      {"two plain answers, by Return", kit::AlertControllerStyle::alert, {ok, yes},
       kit::Key::returnKey, nullptr},
      {"a cancel button that discards", kit::AlertControllerStyle::alert, {discard, stay},
       kit::Key::escape, ""},
      {"Return with nothing preferred", kit::AlertControllerStyle::alert, {discard, stay},
       kit::Key::returnKey, nullptr},
      {"a plain cancel button", kit::AlertControllerStyle::actionSheet,
       {{"Delete", Style::destructive, false}, {"Never Mind", Style::cancel, false}},
       kit::Key::escape, "Never Mind"},
      {"an alert with only OK", kit::AlertControllerStyle::alert, {ok}, kit::Key::escape, "OK"},
      {"only OK, by Return", kit::AlertControllerStyle::alert, {ok}, kit::Key::returnKey, "OK"},
      {"only a destructive answer", kit::AlertControllerStyle::alert,
       {{"Delete", Style::destructive, false}}, kit::Key::escape, ""},
      {"only an answer that discards, by Return", kit::AlertControllerStyle::alert,
       {{"Discard", Style::default_, true}}, kit::Key::returnKey, nullptr},
      {"two plain answers", kit::AlertControllerStyle::alert, {ok, stay}, kit::Key::escape,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> chosen;
    auto alert = kit::AlertController::make("Leave?", std::nullopt, c.shape);
    for (const Answer& answer : c.answers) {
      auto action = std::make_shared<kit::AlertAction>(
          answer.title, answer.style,
          [&chosen](kit::AlertAction& a) { chosen.push_back(*a.title()); });
      // discardsWork is what keeps a key from choosing an answer.
      action->discardsWork = answer.discardsWork;
      alert->addAction(action);
    }
    root->present(alert, false);
    driver.screen().pressKey(c.key);
    // Whatever the second press does, chosen holds at most one title.
    driver.screen().pressKey(c.key);  // pressed again while it goes
    settle();
    if (!c.chosen) {
      EXPECT_EQ(root->presentedViewController(), alert) << "the alert waits for a click";
      EXPECT_TRUE(chosen.empty());
      // An alert left open is dismissed by hand before the next case.
      root->dismiss(false);
      settle();
      continue;
    }
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // An empty title means the alert closed with no handler run.
    EXPECT_EQ(chosen, std::string(c.chosen).empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{c.chosen});
  }

  // A tap beside an action sheet backs out the same way.
  bool discarded = false;
  auto sheet = kit::AlertController::make(std::nullopt, std::nullopt,
                                          kit::AlertControllerStyle::actionSheet);
  // The sheet's cancel answer discards a draft, so a tap beside closes the sheet without running
  // it.
  auto drop = std::make_shared<kit::AlertAction>("Discard Draft", Style::cancel,
                                                 [&](kit::AlertAction&) { discarded = true; });
  drop->discardsWork = true;
  sheet->addAction(drop);
  sheet->addAction(std::make_shared<kit::AlertAction>("Keep Editing", Style::default_));
  root->present(sheet, false);
  driver.screen().tapAt({20, 100});
  settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_FALSE(discarded);
}

// An alert in front takes the keyboard down, so that it covers none of the alert's buttons.
TEST_F(ControllerTest, AnAlertTakesTheKeyboardDown) {
  auto root = screen("root");
  window->setRootViewController(root);
  auto field = std::make_shared<kit::TextField>(kit::Rect(20, 600, 300, 40));
  root->view()->addSubview(field);
  // Focusing the field raises the keyboard.
  ASSERT_TRUE(field->becomeFirstResponder());
  ASSERT_TRUE(kit::Keyboard::isVisible());
  auto alert = kit::AlertController::make("Exit?", "All your changes will be lost.",
                                          kit::AlertControllerStyle::alert);
  alert->addAction(std::make_shared<kit::AlertAction>("Stay", kit::AlertActionStyle::cancel));
  root->present(alert, true);
  settle();
  // Presenting the alert took away both the field's focus and the keyboard.
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(kit::Keyboard::isVisible());
}

// Escape does what a tap around the front overlay does, and reaches nothing a tap could not.
TEST_F(ControllerTest, EscapeDoesWhatATapAroundTheFrontOverlayDoes) {
  auto root = screen("root");
  window->setRootViewController(root);
  support::ControllerDriver driver(window);
  // A 200 by 150 popover anchored to a 20-point square in the root's view.
  const auto popover = [&] {
    auto shown = screen("popover");
    shown->modalPresentationStyle = kit::ModalPresentationStyle::popover;
    shown->preferredContentSize = {200, 150};
    shown->popoverAnchor = {root->view(), Rect(100, 100, 20, 20)};
    return shown;
  };
  const auto escape = [&] {
    driver.screen().pressKey(kit::Key::escape);
    driver.settle();
  };

  root->present(popover(), false);
  // Escape closes a popover in front.
  escape();
  EXPECT_EQ(root->presentedViewController(), nullptr);

  // Behind a screen over the whole window, the popover is out of reach.
  auto covered = popover();
  root->present(covered, false);
  // Another screen is presented over the popover.
  covered->present(screen("full"), false);
  escape();
  // Escape leaves both the popover and the screen over it.
  EXPECT_EQ(root->presentedViewController(), covered);
  EXPECT_NE(covered->presentedViewController(), nullptr);
  // Dismissed top down: the screen over the popover first, then the popover.
  covered->dismiss(false);
  root->dismiss(false);
  driver.settle();

  // An alert with a cover closes when its appearance lets a tap on the cover close it.
  for (const bool closes : {true, false}) {
    SCOPED_TRACE(closes);
    kit::CustomAlertAppearance appearance;
    appearance.hideWhenBackgroundViewIsTapped = closes;
    auto content = std::make_shared<kit::View>(Rect(0, 0, 200, 100));
    // current() returns the custom alert now shown.
    const auto responder =
        kit::CustomAlertView::showCustom(appearance, content, "", "", kit::Color::white());
    ASSERT_TRUE(kit::CustomAlertView::current());
    escape();
    // Escape closes it only when a tap on its background would.
    EXPECT_EQ(kit::CustomAlertView::current() == nullptr, closes);
    // Closes whatever is left before the next round.
    responder->close();
  }
}

// Two overlays side by side in one layer (a hint shown over another): Escape closes the one in
// front first, then the one behind it.
TEST_F(ControllerTest, EscapeClosesTheFrontOfTwoOverlaysInOneLayerFirst) {
  auto root = screen("root");
  window->setRootViewController(root);
  std::vector<std::string> closed;
  // Adds a cover whose tap recognizer is marked closesOverlay; its handler records the name and
  // removes the cover, which it holds only weakly, so the handler adds no owner of the view it
  // removes.
  const auto overlay = [&](std::string name, kit::Rect frame) {
    auto cover = std::make_shared<kit::View>(frame);
    std::weak_ptr<kit::View> weak = cover;
    auto tap = std::make_shared<kit::TapGestureRecognizer>(
        [&closed, weak, name](kit::GestureRecognizer& recognizer) {
          if (recognizer.state() != kit::GestureRecognizer::recognized)
            return;
          closed.push_back(name);
          if (auto shown = weak.lock())
            shown->removeFromSuperview();
        });
    tap->closesOverlay = true;
    cover->addGestureRecognizer(tap);
    root->view()->addSubview(cover);
  };
  overlay("behind", kit::Rect(0, 100, 375, 400));
  // Added later, so it lies in front.
  overlay("in front", kit::Rect(40, 200, 300, 200));
  support::ControllerDriver driver(window);
  driver.screen().pressKey(kit::Key::escape);
  // The first Escape closes only the front overlay.
  EXPECT_EQ(closed, std::vector<std::string>{"in front"});
  driver.screen().pressKey(kit::Key::escape);
  EXPECT_EQ(closed, (std::vector<std::string>{"in front", "behind"}));
}

TEST_F(ControllerTest, AnAlertsTextFieldsAreReadByItsHandlers) {
  auto root = screen("root");
  window->setRootViewController(root);
  auto alert = kit::AlertController::make("Title", std::nullopt, kit::AlertControllerStyle::alert);
  // The configuration sets the placeholder, which the driver uses to find the field.
  alert->addTextField([](kit::TextField& field) { field.setPlaceholder("Lookbook title"); });
  std::string saved;
  std::weak_ptr<kit::AlertController> weak = alert;
  // The handler reads the field through a weak pointer, so it does not keep the alert alive.
  alert->addAction(std::make_shared<kit::AlertAction>(
      "Save", kit::AlertActionStyle::default_, [&saved, weak](kit::AlertAction&) {
        if (auto shown = weak.lock())
          saved = shown->textFields().front()->text();
      }));
  root->present(alert, false);
  // After this reset the presenter owns the alert.
  alert.reset();
  support::ControllerDriver driver(window);
  // Types into the field found by its placeholder text.
  driver.screen().type(support::By::text("Lookbook title"), "Summer");
  driver.tapAlertAction("Save");
  EXPECT_EQ(saved, "Summer");
  // The alert is released once it goes.
  EXPECT_TRUE(weak.expired());
}

// A plain parent screen for containment.
class Container : public ViewController {};

TEST_F(ControllerTest, ChildScreensAppearWithTheirParent) {
  auto parent = std::make_shared<Container>();
  window->setRootViewController(parent);
  auto child = screen("child");
  // Add the child, add its view, then didMove: the child appears with its shown parent.
  parent->addChild(child);
  parent->view()->addSubview(child->view());
  child->didMove(parent.get());
  EXPECT_EQ(take(), (Events{"child didLoad", "child willAppear", "child didAppear"}));
  EXPECT_EQ(child->parent(), parent);

  std::weak_ptr<ViewController> weakChild = child;
  // Removal in reverse, willMove(nullptr), view out, removeFromParent: the child disappears and
  // loses its parent.
  child->willMove(nullptr);
  child->view()->removeFromSuperview();
  child->removeFromParent();
  EXPECT_EQ(take(), (Events{"child willDisappear", "child didDisappear"}));
  EXPECT_EQ(child->parent(), nullptr);
  child.reset();
  // The parent held the last other reference.
  EXPECT_TRUE(weakChild.expired());
}

}  // namespace

namespace {

// Notes why it disappears, in the disappearance callbacks where screens ask.
class LeavingScreen : public ViewController {
 public:
  // Each disappearance callback records why the screen is going.
  void viewWillDisappear(bool) override { note("will"); }
  void viewDidDisappear(bool) override { note("did"); }
  std::vector<std::string> reasons;

 private:
  void note(const std::string& when) {
    // Gives "will moving" when popped, "did dismissed" when dismissed, and plain "will" or "did"
    // when only covered.
    reasons.push_back(when + (isMovingFromParent() ? " moving" : "") +
                      (isBeingDismissed() ? " dismissed" : ""));
  }
};

TEST_F(ControllerTest, ScreensKnowWhetherTheyArePoppedDismissedOrCovered) {
  auto home = std::make_shared<ViewController>();
  auto nav = std::make_shared<kit::NavigationController>(home);
  window->setRootViewController(nav);
  auto covered = std::make_shared<LeavingScreen>();
  auto popped = std::make_shared<LeavingScreen>();
  nav->pushViewController(popped, false);
  nav->pushViewController(covered, true);  // covers `popped`
  settle();
  nav->popViewController(true);
  nav->popViewController(true);  // finishes the first pop and pops `popped`
  settle();
  // popped was first covered, recording plain will and did, then popped, recording moving; covered
  // was popped only.
  EXPECT_EQ(popped->reasons,
            (std::vector<std::string>{"will", "did", "will moving", "did moving"}));
  EXPECT_EQ(covered->reasons, (std::vector<std::string>{"will moving", "did moving"}));
  // The flag holds only while the screen leaves.
  EXPECT_FALSE(covered->isMovingFromParent());

  auto sheet = std::make_shared<LeavingScreen>();
  nav->present(sheet, true);
  settle();
  sheet->dismiss(true);
  settle();
  EXPECT_EQ(sheet->reasons, (std::vector<std::string>{"will dismissed", "did dismissed"}));
  // Likewise, being dismissed holds only while the dismissal runs.
  EXPECT_FALSE(sheet->isBeingDismissed());

  auto child = std::make_shared<LeavingScreen>();
  home->addChild(child);
  home->view()->addSubview(child->view());
  child->didMove(home.get());
  // Removed from its shown parent without willMove or taking its view out, it still records moving
  // in both callbacks.
  child->removeFromParent();
  EXPECT_EQ(child->reasons, (std::vector<std::string>{"will moving", "did moving"}));
}

TEST_F(ControllerTest, APushedScreenCanHideTheTabBarUntilItIsPopped) {
  auto home = std::make_shared<ViewController>();
  auto nav = std::make_shared<kit::NavigationController>(home);
  auto tabs = std::make_shared<kit::TabBarController>();
  // The stack is the first tab.
  tabs->setViewControllers({nav, std::make_shared<ViewController>()}, false);
  window->setRootViewController(tabs);
  window->layoutIfNeeded();
  // The stack's height with the tab bar showing.
  const double withBar = nav->view()->frame().height();

  auto detail = std::make_shared<ViewController>();
  detail->hidesBottomBarWhenPushed = true;
  // A pushed screen with hidesBottomBarWhenPushed hides the tab bar.
  nav->pushViewController(detail, true);
  nav->pushViewController(std::make_shared<ViewController>(), false);  // still hidden above it
  settle();
  EXPECT_TRUE(tabs->tabBar()->isHidden());
  // The stack and detail then take the whole 812-point window height.
  EXPECT_EQ(nav->view()->frame().height(), 812);
  EXPECT_EQ(detail->view()->frame().maxY(), 812);

  // Popping back shows the bar at once, before any settle, and the stack returns to its height
  // with the bar.
  nav->popToRootViewController(true);
  EXPECT_FALSE(tabs->tabBar()->isHidden());
  EXPECT_EQ(nav->view()->frame().height(), withBar);
  // withBar is at most 812 less the bar's height.
  EXPECT_LT(withBar, 812 - kit::TabBar::kHeight + 1);
}

TEST_F(ControllerTest, AScreenWithItsOwnBarHidesTheNavigationBarWhileOnTop) {
  auto list = std::make_shared<ViewController>();
  auto nav = std::make_shared<kit::NavigationController>(list);
  window->setRootViewController(nav);
  window->layoutIfNeeded();
  ASSERT_FALSE(nav->isNavigationBarHidden());
  // The list starts below the bar.
  const double belowBar = list->view()->frame().minY();
  ASSERT_GT(belowBar, 0);

  auto ownBar = std::make_shared<ViewController>();
  // Hides the stack's bar while this screen is on top.
  ownBar->hidesNavigationBar = true;
  nav->pushViewController(ownBar, true);
  settle();
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_TRUE(nav->navigationBar()->isHidden());
  // It then takes the stack's whole bounds.
  EXPECT_EQ(ownBar->view()->frame(), nav->view()->bounds());

  // Back on a screen without its own bar, the stack's bar shows again.
  nav->popViewController(true);
  settle();
  EXPECT_FALSE(nav->navigationBar()->isHidden());
  EXPECT_EQ(list->view()->frame().minY(), belowBar);

  // A stack that hides its bar keeps it hidden whatever the top screen.
  nav->setNavigationBarHidden(true, false);
  // The stack's own setting hides the bar whatever the top screen.
  EXPECT_TRUE(nav->navigationBar()->isHidden());
}

TEST_F(ControllerTest, ScreensHandOutTypedSharedPointersToThemselves) {
  auto screen = std::make_shared<LeavingScreen>();
  const ViewController& base = *screen;
  // sharedAs<T> gives a shared pointer of type T to the screen itself, even through a const base
  // reference.
  EXPECT_EQ(base.sharedAs<LeavingScreen>(), screen);
  // Null when the screen is not of that type.
  EXPECT_EQ(screen->sharedAs<kit::NavigationController>(), nullptr);
  // Without a type argument it is a ViewController pointer to the same object.
  EXPECT_EQ(screen->sharedAs(), std::static_pointer_cast<ViewController>(screen));
}

}  // namespace
