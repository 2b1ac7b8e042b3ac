#include <memory>
#include <optional>

#include "platform/render/Renderer.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/View.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"

namespace {

using kit::AnimationOptions;
using kit::Color;
using kit::Rect;
using kit::Renderer;
using kit::View;

// A white page of 100 x 100 points with a red 20-point box on it, painted at scale 1.
class AnimationPaintTest : public rendertest::RenderTestEnvironment {
 protected:
  void SetUp() override {
    rendertest::RenderTestEnvironment::SetUp();
    page = std::make_shared<View>(Rect(0, 0, 100, 100));
    page->setBackgroundColor(Color::white());
    box = std::make_shared<View>(Rect(0, 40, 20, 20));
    box->setBackgroundColor(Color{1, 0, 0, 1});
    page->addSubview(box);
  }

  static bool isRed(const Color& c) { return c.red > 0.9 && c.green < 0.1; }
  // The first column of row 50 painted red, if any.
  static std::optional<int> redLeft(const kit::Surface& s) {
    for (int x = 0; x < s.pixelWidth(); ++x) {
      if (isRed(s.pixel(x, 50)))
        return x;
    }
    return std::nullopt;
  }
  // The first row of column 10 painted red, if any.
  static std::optional<int> redTop(const kit::Surface& s) {
    for (int y = 0; y < s.pixelHeight(); ++y) {
      if (isRed(s.pixel(10, y)))
        return y;
    }
    return std::nullopt;
  }
  static std::unique_ptr<Renderer> showingMotion() {
    auto renderer = std::make_unique<Renderer>(1);
    renderer->setShowsMotion(true);
    return renderer;
  }

  std::shared_ptr<View> page;
  std::shared_ptr<View> box;
};

TEST_F(AnimationPaintTest, AMoveIsPaintedOnItsWayOnlyByARendererShowingMotion) {
  View::animate(1.0, 0, AnimationOptions::curveLinear,
                [this] { box->setFrame(Rect(60, 40, 20, 20)); });
  // The model is at the end from the start: layout and hit testing see it there.
  EXPECT_EQ(box->frame(), Rect(60, 40, 20, 20));

  const auto motion = showingMotion();
  Renderer headless(1);
  EXPECT_EQ(redLeft(motion->render(*page)), 0);
  EXPECT_EQ(redLeft(headless.render(*page)), 60);

  clock().advance(0.5);
  EXPECT_EQ(redLeft(motion->render(*page)), 30);
  EXPECT_EQ(redLeft(headless.render(*page)), 60);
  EXPECT_EQ(box->frame(), Rect(60, 40, 20, 20));

  clock().advance(0.5);
  EXPECT_TRUE(box->runningAnimations().empty());
  EXPECT_EQ(redLeft(motion->render(*page)), 60);
}

TEST_F(AnimationPaintTest, AFadeIsPaintedHalfWayAtHalfItsDuration) {
  box->setAlpha(0);
  View::animate(0.4, 0, AnimationOptions::curveLinear, [this] { box->setAlpha(1); });
  const auto motion = showingMotion();
  EXPECT_FALSE(redLeft(motion->render(*page)));
  clock().advance(0.2);
  const Color half = motion->render(*page).pixel(10, 50);
  EXPECT_NEAR(half.green, 0.5, 0.02);
  EXPECT_NEAR(half.red, 1, 0.02);
  clock().advance(0.2);
  EXPECT_TRUE(isRed(motion->render(*page).pixel(10, 50)));
}

TEST_F(AnimationPaintTest, ARepeatingRiseGoesUpAndComesBackWithinOneCycle) {
  // The swipe button's bounce: 1 s up, 1 s back, after 0.1 s, again and again.
  View::animate(1.0, 0.1,
                AnimationOptions::allowUserInteraction | AnimationOptions::repeat |
                    AnimationOptions::autoreverse,
                [this] { box->setFrame(Rect(0, 32, 20, 20)); });
  // Painted frame after frame into one kept frame, as the window does: only the boxes found
  // changed are painted again, and each frame must be what a fresh renderer paints at that time.
  const auto motion = showingMotion();
  std::unique_ptr<kit::Surface> frame;
  struct Step {
    double at;  // seconds since the call
    int top;    // where the box's top is painted
  };
  const Step steps[] = {{0.05, 40}, {0.6, 36}, {1.1, 32}, {1.6, 36}, {2.1, 40}, {3.1, 32}};
  double now = 0;
  for (const Step& step : steps) {
    clock().advance(step.at - now);
    now = step.at;
    motion->renderChanges(*page, frame);
    ASSERT_TRUE(frame);
    EXPECT_EQ(redTop(*frame), step.top) << "at " << step.at << " s";
    EXPECT_EQ(rendertest::largestChannelDifference(*frame, showingMotion()->render(*page)), 0)
        << "at " << step.at << " s";
  }
  EXPECT_EQ(box->frame(), Rect(0, 32, 20, 20));
  EXPECT_TRUE(box->presentationMoves(now));
  box->layer().removeAllAnimations();
  EXPECT_FALSE(box->presentationMoves(now));
  motion->renderChanges(*page, frame);
  EXPECT_EQ(redTop(*frame), 32);
}

}  // namespace
