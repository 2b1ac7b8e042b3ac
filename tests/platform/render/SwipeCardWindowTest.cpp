#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/desktop/DesktopWindow.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/SwipeCardView.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"

namespace {

// The pile of swipe cards in the real desktop window, dragged with the mouse as a finger, on the
// real clock. Skipped when SDL cannot make a window.
class SwipeCardWindowTest : public rendertest::RenderTestEnvironment {
 protected:
  void SetUp() override {
    rendertest::RenderTestEnvironment::SetUp();
    // Without a display (no X or Wayland server), the window runs on SDL's display-less driver.
    // SDL's video stays up for the rest of the process on the driver it started with, so every
    // window test of a program uses the same rule.
    // The driver is named by SDL's hint, not written to the environment, which other threads
    // read; like the variable it would have set, the hint yields to one the environment gives.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_DEFAULT);
    kit::MainQueue::install(std::make_shared<kit::MainQueue>(std::make_shared<kit::RealClock>()));
    window = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
    window->setRootViewController(kit::SnapshotCatalog::find("swipe-card")->make());
    window->makeKeyAndVisible();
    desktop =
        std::make_unique<kit::DesktopWindow>(window, kit::DesktopWindow::Options{"test", 2, 2});
    if (!desktop->open())
      GTEST_SKIP() << desktop->error();
    // The window's first turns lay the pile out.
    desktop->runOnce(0.01);
    runUntil([&] {
      for (const auto& v : window->rootViewController()->view()->subviews().back()->subviews()) {
        if (v->accessibilityIdentifier == "sample.card.0")
          card = std::dynamic_pointer_cast<kit::SwipeCardView>(v);
      }
      return card && card->window() && card->bounds().width() > 0;
    });
    ASSERT_NE(card, nullptr);
  }
  void TearDown() override {
    desktop.reset();
    card.reset();
    window.reset();
    rendertest::RenderTestEnvironment::TearDown();
  }

  // Lets the mouse's events come apart in time, as a hand's do (the drag's speed is read from
  // them); nothing waits on this for an outcome.
  void runFor(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
      desktop->runOnce(0.01);
  }
  // Runs the window until `done` holds, giving up after `seconds` (the caller then fails): the
  // animations run on the real clock, and a frame on a busy machine can take longer than the
  // time an animation has left.
  template <typename Done>
  void runUntil(Done done, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end)
      desktop->runOnce(0.01);
  }
  void mouse(Uint32 type, kit::Point p) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(p.x * desktop->zoom());
    const int y = static_cast<int>(p.y * desktop->zoom());
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = desktop->windowID();
      e.motion.state = SDL_BUTTON_LMASK;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = desktop->windowID();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    // Every event pushed so far is handled before the test looks, however busy the machine.
    while (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
      desktop->runOnce(0.01);
    runFor(0.01);
  }
  // Presses the card's centre, moves by `dx` in steps, checks the card followed, and lets go.
  void dragCard(double dx) {
    const kit::Point start = card->convertRectTo(card->bounds(), nullptr).center();
    mouse(SDL_MOUSEBUTTONDOWN, start);
    for (int i = 1; i <= 8; ++i)
      mouse(SDL_MOUSEMOTION, {start.x + dx * i / 8, start.y});
    EXPECT_NEAR(card->translation().x, dx, 1);
    EXPECT_GT(dx > 0 ? card->likeOverlay()->alpha() : card->passOverlay()->alpha(), 0);
    mouse(SDL_MOUSEBUTTONUP, {start.x + dx, start.y});
  }

  std::shared_ptr<kit::Window> window;
  std::unique_ptr<kit::DesktopWindow> desktop;
  std::shared_ptr<kit::SwipeCardView> card;

 private:
};

TEST_F(SwipeCardWindowTest, TheMouseDragsACardBackBelowTheThresholdAndAwayPastIt) {
  const auto pile = card->superview();
  dragCard(60);
  runUntil([&] { return card->transform().isIdentity(); });
  EXPECT_TRUE(card->transform().isIdentity());
  EXPECT_EQ(card->superview(), pile);

  dragCard(-160);
  runUntil([&] { return card->superview() == nullptr; });
  EXPECT_EQ(card->superview(), nullptr);
}

}  // namespace
