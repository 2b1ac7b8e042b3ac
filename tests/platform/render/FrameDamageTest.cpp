// A frame kept from frame to frame (the desktop window's) is painted again only where what the
// window shows changed: an animated picture costs its own box a frame, a moved view its old and
// new places, and a still window nothing; every frame so painted equals the window painted whole.
// (Every property each kind of view paints from is checked the same way in
// KeptLayerPropertyTest.)

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Renderer.hpp"
#include "platform/ui/AffineTransform.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/AnimatedImage.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"

namespace {

using kit::Color;
using kit::Rect;

std::shared_ptr<kit::Image> solidPicture(int w, int h, const Color& color) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<std::uint8_t>(color.red * 255);
    rgba[i + 1] = static_cast<std::uint8_t>(color.green * 255);
    rgba[i + 2] = static_cast<std::uint8_t>(color.blue * 255);
    rgba[i + 3] = 255;
  }
  return std::make_shared<kit::Image>(w, h, std::move(rgba));
}

constexpr double kFrameDelay = 0.1;

// A screen of a few kinds of views around an animated picture of three frames, each shown for
// kFrameDelay.
class FrameDamageTest : public rendertest::RenderTestEnvironment {
 protected:
  void SetUp() override {
    rendertest::RenderTestEnvironment::SetUp();
    auto screen = std::make_shared<kit::ViewController>();
    screen->view()->setBackgroundColor(Color::white());
    title = std::make_shared<kit::Label>(Rect(16, 60, 300, 30));
    title->setText("Welcome back");
    card = std::make_shared<kit::View>(Rect(20, 120, 200, 120));
    card->setBackgroundColor(Color{0.95, 0.9, 0.8, 1});
    card->layer().cornerRadius = 12;
    card->layer().shadowOpacity = 0.5;
    card->layer().shadowRadius = 6;
    badge = std::make_shared<kit::View>(Rect(150, 20, 30, 30));
    badge->setBackgroundColor(Color{0.85, 0.1, 0.1, 1});
    card->addSubview(badge);
    picture = std::make_shared<kit::ImageView>(Rect(100, 400, 160, 120));
    picture->setContentMode(kit::ContentMode::scaleAspectFit);
    screen->view()->addSubview(title);
    screen->view()->addSubview(card);
    screen->view()->addSubview(picture);
    window = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    std::vector<kit::AnimatedImage::Frame> frames;
    for (const Color& c :
         {Color{0.1, 0.2, 0.85, 1}, Color{0.1, 0.6, 0.2, 1}, Color{0.9, 0.6, 0.1, 1}})
      frames.push_back({solidPicture(80, 60, c), kFrameDelay});
    picture->setAnimatedImage(std::make_shared<kit::AnimatedImage>(std::move(frames), 0));
    window->layoutIfNeeded();
  }

  // Paints the changes into the kept frame and checks it equals the window painted whole.
  std::optional<kit::PixelBox> paintChanges(const std::string& name) {
    window->layoutIfNeeded();
    const auto box = renderer.renderChanges(*window, frame);
    const auto comparison = rendertest::compareWithin(*frame, kit::Renderer(2).render(*window),
                                                      "frame-damage-" + name, 0);
    EXPECT_TRUE(comparison.matches) << comparison.message;
    return box;
  }

  // Whether `box` (frame pixels) lies within `rect` (points) and a pixel around it.
  static bool within(const kit::PixelBox& box, const Rect& rect) {
    return box.left >= rect.minX() * 2 - 2 && box.top >= rect.minY() * 2 - 2 &&
           box.right <= rect.maxX() * 2 + 2 && box.bottom <= rect.maxY() * 2 + 2 &&
           box.right > box.left && box.bottom > box.top;
  }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<kit::Label> title;
  std::shared_ptr<kit::View> card;
  std::shared_ptr<kit::View> badge;
  std::shared_ptr<kit::ImageView> picture;
  kit::Renderer renderer{2};
  std::unique_ptr<kit::Surface> frame;
};

TEST_F(FrameDamageTest, AnAnimatedPictureIsPaintedAgainInItsOwnBoxAtItsOwnRate) {
  const auto first = paintChanges("first");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->right - first->left, frame->pixelWidth()) << "a new frame is painted whole";
  EXPECT_FALSE(paintChanges("still")) << "nothing changed, nothing is painted";
  int painted = 0;
  // Ten frame delays and a half, in steps of a quarter of one: the picture changes ten times.
  for (int step = 0; step < 42; ++step) {
    queue().runFor(kFrameDelay / 4);
    if (const auto box = paintChanges("step-" + std::to_string(step))) {
      ++painted;
      EXPECT_TRUE(within(*box, picture->frame()))
          << "painted " << box->left << "," << box->top << " to " << box->right << ","
          << box->bottom << " for the picture alone";
    }
  }
  EXPECT_EQ(painted, 10);
}

TEST_F(FrameDamageTest, AChangeIsPaintedAgainWhereItWasAndWhereItIs) {
  picture->setAnimatedImage(nullptr);
  paintChanges("first");
  struct Case {
    const char* what;
    std::function<void()> change;
    Rect where;  // in the window's points
  };
  const Rect card0 = card->frame();
  const std::vector<Case> cases = {
      {"a label's text", [&] { title->setText("Hello"); }, title->frame()},
      {"a view moved within its superview",
       [&] {
         badge->setCenter({40, 80});
       },
       Rect(card0.minX() + 25, card0.minY() + 20, 155, 75)},
      {"a view hidden", [&] { badge->setHidden(true); },
       Rect(card0.minX() + 25, card0.minY() + 65, 30, 30)},
      {"a view shown again", [&] { badge->setHidden(false); },
       Rect(card0.minX() + 25, card0.minY() + 65, 30, 30)},
      {"a view faded", [&] { badge->setAlpha(0.4); },
       Rect(card0.minX() + 25, card0.minY() + 65, 30, 30)},
      // Turned by an eighth about its centre, its corners reach 21.2 points out.
      {"a view turned", [&] { badge->setTransform(kit::AffineTransform::rotation(M_PI / 4)); },
       Rect(card0.minX() + 40 - 23, card0.minY() + 80 - 23, 46, 46)},
      {"a shadowed view moved, with its shadow",
       [&] {
         card->setCenter({200, 200});
       },
       Rect(0, 100, 320, 180)},
      {"a subview added",
       [&] {
         auto dot = std::make_shared<kit::View>(Rect(5, 5, 10, 10));
         dot->setBackgroundColor(Color::black());
         card->addSubview(dot);
       },
       // Its subviews are others than before: the whole card with its shadow.
       Rect(80, 120, 240, 160)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const auto box = paintChanges(c.what);
    ASSERT_TRUE(box);
    EXPECT_TRUE(within(*box, c.where))
        << "painted " << box->left << "," << box->top << " to " << box->right << "," << box->bottom;
  }
}

TEST_F(FrameDamageTest, ASpinnerIsPaintedAgainInItsBoxEveryFrame) {
  picture->setAnimatedImage(nullptr);
  auto spinner = std::make_shared<kit::ActivityIndicatorView>();
  spinner->setCenter({300, 700});
  window->rootViewController()->view()->addSubview(spinner);
  spinner->startAnimating();
  paintChanges("first");
  for (int step = 0; step < 3; ++step) {
    queue().runFor(0.1);
    const auto box = paintChanges("spinner-" + std::to_string(step));
    ASSERT_TRUE(box);
    EXPECT_TRUE(within(*box, spinner->frame()));
  }
}

}  // namespace
