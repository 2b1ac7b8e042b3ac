/*
 * Tests for DrawerController: how wide the left side is, opening and closing on the test queue's
 * clock, delegate refusal, requests made mid-motion, closing by tap, Escape or drag, finding a
 * screen's drawer, presenting over it, and release while animating. `Watcher` and both
 * `LifeCycleRecorder` screens write into one shared event list, so assertions check the order in
 * which the drawer's messages and the screens' appearance calls interleave. Each test calls `show`
 * first; it builds a fresh window and drawer and empties the list, so only the test's own events
 * are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/platform/ui/LifeCycleRecorder.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::DrawerController;
using kit::DrawerSide;
using kit::Rect;
using uitest::Events;

using uitest::LifeCycleRecorder;

// Writes what the drawer tells it into the same list; refuses openings while `refuse` is set.
class Watcher : public kit::DrawerControllerDelegate {
 public:
  explicit Watcher(std::shared_ptr<Events> events) : events_(std::move(events)) {}
  bool drawerWillOpen(DrawerController&, DrawerSide side) override {
    events_->push_back("willOpen " + name(side));
    // Returning false stops the opening.
    return !refuse;
  }
  void drawerDidOpen(DrawerController&, DrawerSide side) override {
    events_->push_back("didOpen " + name(side));
  }
  void drawerDidClose(DrawerController&, DrawerSide side) override {
    events_->push_back("didClose " + name(side));
  }
  bool refuse = false;

 private:
  // Any side other than left is logged as "other".
  static std::string name(DrawerSide side) { return side == DrawerSide::left ? "left" : "other"; }
  std::shared_ptr<Events> events_;
};

class DrawerControllerTest : public support::TestEnvironment {
 protected:
  // A drawer of a screen `width` points wide, as the window's root; the menu's width follows the
  // rule the app applies when it builds its drawers.
  void show(double width = 375) {
    kit::Screen::main().setBounds(Rect(0, 0, width, 812));
    window = std::make_shared<kit::Window>(Rect(0, 0, width, 812));
    center = std::make_shared<LifeCycleRecorder>("centre", events,
                                                 LifeCycleRecorder::Loading::unrecorded);
    menu =
        std::make_shared<LifeCycleRecorder>("menu", events, LifeCycleRecorder::Loading::unrecorded);
    // Worked widths: 0.85 × 390 = 331.5 and 0.85 × 320 = 272 both cap at 270, while 0.85 × 300 =
    // 255 is used as is.
    menu->preferredContentSize = {std::min(0.85 * width, 270.0), 812};
    drawer = std::make_shared<DrawerController>(center, menu);
    // Panning starts off, so drags do nothing until a test turns it on.
    drawer->setPanningEnabled(false);
    drawer->setDelegate(watcher);
    window->setRootViewController(drawer);
    window->makeKeyAndVisible();
    // Running the queue and laying out finishes the first showing's appearance calls; clearing the
    // list afterwards drops them.
    queue().runUntilIdle();
    window->layoutIfNeeded();
    events->clear();
  }
  // Hands back everything recorded so far; the clear leaves the list empty whatever state the move
  // left it in.
  Events take() {
    Events taken = std::move(*events);
    events->clear();
    return taken;
  }
  // The centre view's left edge is how far the side currently stands open.
  double centerX() const { return center->view()->frame().minX(); }

  // Declared before `watcher`, which is built from it: members are initialised in declaration
  // order.
  std::shared_ptr<Events> events = std::make_shared<Events>();
  std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>(events);
  std::shared_ptr<kit::Window> window;
  std::shared_ptr<LifeCycleRecorder> center;
  std::shared_ptr<LifeCycleRecorder> menu;
  std::shared_ptr<DrawerController> drawer;
};

TEST_F(DrawerControllerTest, TheLeftSideIsAsWideAsTheMenuAsksOnEachScreen) {
  const struct {
    double screenWidth;
    double leftWidth;
  } cases[] = {{390, 270}, {320, 270}, {300, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screenWidth);
    // Each call replaces the window, drawer and screens, so every case starts closed.
    show(c.screenWidth);
    EXPECT_DOUBLE_EQ(drawer->leftDrawerWidth(), c.leftWidth);
    drawer->open(DrawerSide::left, false);
    EXPECT_DOUBLE_EQ(centerX(), c.leftWidth);
    EXPECT_EQ(menu->view()->frame(), Rect(0, 0, c.leftWidth, 812));
    EXPECT_TRUE(menu->view()->window());
  }
}

TEST_F(DrawerControllerTest, OpeningAndClosingMoveOnTheClockAndTellTheDelegateAfterwards) {
  show();
  bool opened = false;
  // The opened side and the first two events change at once; the completion waits for the
  // animation.
  drawer->open(DrawerSide::left, true, [&](bool done) { opened = done; });
  EXPECT_EQ(drawer->openedSide(), DrawerSide::left);
  EXPECT_EQ(take(), (Events{"willOpen left", "menu willAppear"}));

  // Halfway: the centre is between 0 and 270, the completion has not run, and nothing new is
  // recorded.
  queue().runFor(DrawerController::kAnimationDuration / 2);
  EXPECT_GT(centerX(), 0);
  EXPECT_LT(centerX(), 270);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(take().empty());

  queue().runFor(DrawerController::kAnimationDuration / 2);
  EXPECT_TRUE(opened);
  EXPECT_DOUBLE_EQ(centerX(), 270);
  EXPECT_EQ(take(), (Events{"menu didAppear", "didOpen left"}));

  // Opening again changes nothing and asks nobody.
  drawer->open(DrawerSide::left, true);
  EXPECT_TRUE(take().empty());

  // Closing clears the opened side at once, but the menu leaves the window only when the animation
  // ends.
  drawer->close(true);
  EXPECT_EQ(drawer->openedSide(), DrawerSide::none);
  EXPECT_EQ(take(), (Events{"menu willDisappear"}));
  queue().runFor(DrawerController::kAnimationDuration);
  EXPECT_DOUBLE_EQ(centerX(), 0);
  EXPECT_FALSE(menu->view()->window());
  EXPECT_EQ(take(), (Events{"menu didDisappear", "didClose left"}));
  // The centre screen stays appeared through the whole cycle.
  EXPECT_EQ(center->appearance(), kit::ViewController::Appearance::appeared);
}

TEST_F(DrawerControllerTest, TheDelegateCanRefuseAnOpening) {
  show();
  watcher->refuse = true;
  bool answer = true;
  drawer->open(DrawerSide::left, true, [&](bool done) { answer = done; });
  // A refused opening calls the completion with false and records no appearance calls for the
  // menu.
  queue().runFor(1);
  EXPECT_FALSE(answer);
  EXPECT_EQ(drawer->openedSide(), DrawerSide::none);
  EXPECT_DOUBLE_EQ(centerX(), 0);
  EXPECT_EQ(take(), (Events{"willOpen left"}));

  // No right screen: nothing to open, nobody asked.
  drawer->open(DrawerSide::right, false, [&](bool done) { answer = done; });
  // The completion runs straight away, before the queue runs.
  EXPECT_FALSE(answer);
  EXPECT_TRUE(take().empty());
}

TEST_F(DrawerControllerTest, ARequestDuringAMotionFinishesItFirst) {
  show();
  drawer->open(DrawerSide::left, true);
  queue().runFor(0.1);
  drawer->close(true);
  // The close first finishes the unfinished opening, with its didAppear and didOpen, and only then
  // starts closing.
  EXPECT_EQ(take(), (Events{"willOpen left", "menu willAppear", "menu didAppear", "didOpen left",
                            "menu willDisappear"}));
  queue().runFor(1);
  EXPECT_EQ(take(), (Events{"menu didDisappear", "didClose left"}));
}

TEST_F(DrawerControllerTest, ATapOnTheUncoveredCentreClosesTheSide) {
  show();
  support::ScreenDriver driver(window);
  drawer->open(DrawerSide::left, false);
  take();
  // While a side is open, a cover view over the centre catches taps.
  driver.tap(support::By::identifier(DrawerController::kCenterCoverIdentifier));
  driver.wait(1);
  EXPECT_EQ(drawer->openedSide(), DrawerSide::none);
  EXPECT_EQ(take(), (Events{"menu willDisappear", "menu didDisappear", "didClose left"}));
}

TEST_F(DrawerControllerTest, EscapeClosesTheOpenSideAsATapOnTheCentreDoes) {
  show();
  support::ScreenDriver driver(window);
  driver.pressKey(kit::Key::escape);  // nothing open: nothing happens
  EXPECT_EQ(take(), Events{});
  drawer->open(DrawerSide::left, false);
  take();
  driver.pressKey(kit::Key::escape);
  driver.wait(1);
  EXPECT_EQ(drawer->openedSide(), DrawerSide::none);
  EXPECT_EQ(take(), (Events{"menu willDisappear", "menu didDisappear", "didClose left"}));
}

TEST_F(DrawerControllerTest, DraggingOpensTheSideOnlyWhilePanningIsOn) {
  show();
  support::ScreenDriver driver(window);
  // Drag from x 40 rightwards by 200 points; with panning off, nothing opens.
  driver.dragFrom({40, 400}, {200, 0});
  driver.wait(1);
  EXPECT_EQ(drawer->openedSide(), DrawerSide::none);
  EXPECT_TRUE(take().empty());

  drawer->setPanningEnabled(true);
  driver.dragFrom({40, 400}, {200, 0});
  driver.wait(1);
  EXPECT_EQ(drawer->openedSide(), DrawerSide::left);
  EXPECT_DOUBLE_EQ(centerX(), 270);
  EXPECT_EQ(take(), (Events{"willOpen left", "menu willAppear", "menu didAppear", "didOpen left"}));

  // A short drag back is not enough to close it; a longer one is.
  driver.dragFrom({300, 400}, {-60, 0});
  driver.wait(1);
  EXPECT_EQ(drawer->openedSide(), DrawerSide::left);
  driver.dragFrom({300, 400}, {-200, 0});
  driver.wait(1);
  EXPECT_EQ(drawer->openedSide(), DrawerSide::none);
  EXPECT_DOUBLE_EQ(centerX(), 0);
}

TEST_F(DrawerControllerTest, ScreensFindTheirDrawerAndItPresentsOverBothSides) {
  show();
  auto inner = std::make_shared<kit::ViewController>();
  center->addChild(inner);
  // Found through the parent chain: `inner` is a child of the centre screen. A lone screen with no
  // drawer gives nullptr.
  EXPECT_EQ(DrawerController::drawerOf(*inner), drawer);
  EXPECT_EQ(DrawerController::drawerOf(*menu), drawer);
  EXPECT_EQ(DrawerController::drawerOf(kit::ViewController()), nullptr);

  drawer->open(DrawerSide::left, false);
  auto page = std::make_shared<kit::ViewController>();
  page->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  // A full-screen presentation covers both sides, so the menu leaves the window and disappears.
  DrawerController::drawerOf(*menu)->present(page, true);
  queue().runFor(1);
  EXPECT_FALSE(menu->view()->window());
  EXPECT_EQ(menu->appearance(), kit::ViewController::Appearance::disappeared);

  page->dismiss(true);
  queue().runFor(1);
  // The side is still open when the presented screen goes.
  EXPECT_EQ(drawer->openedSide(), DrawerSide::left);
  EXPECT_TRUE(menu->view()->window());
  EXPECT_EQ(menu->appearance(), kit::ViewController::Appearance::appeared);
}

TEST_F(DrawerControllerTest, ADrawerLetGoMidMotionIsReleasedWithItsScreens) {
  show();
  std::weak_ptr<DrawerController> weakDrawer = drawer;
  std::weak_ptr<LifeCycleRecorder> weakMenu = menu;
  drawer->open(DrawerSide::left, true);
  queue().runFor(0.1);
  menu.reset();
  center.reset();
  drawer.reset();
  // Dropping the window's root removes the last strong reference held here.
  window->setRootViewController(nullptr);
  // Released at once, while the animation is still running.
  EXPECT_TRUE(weakDrawer.expired());
  EXPECT_TRUE(weakMenu.expired());
  queue().runFor(1);
  // No animation task outlives the drawer.
  EXPECT_EQ(queue().pendingTaskCount(), 0u);
}

}  // namespace
