#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/MotionFrames.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/DrawingFingerprint.hpp"
#include "platform/ui/GraphicsContext.hpp"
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
    int top;    // the first row painted wholly red
  };
  // Between the ends the rise eases in and out (a quarter of the way in time is 15.6 % of the way
  // up, three quarters 84.4 %), each place on a whole pixel off the box's resting place.
  const Step steps[] = {{0.05, 40}, {0.35, 39}, {0.6, 36},  {0.85, 33}, {1.1, 32},
                        {1.35, 33}, {1.6, 36},  {1.85, 39}, {2.1, 40},  {3.1, 32}};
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

// A screen of a grid of shadowed cards in a clipping list taller than the window, with a shadowed
// disc bouncing over it, as a window paints it: frames where only time passed (renderMotion)
// paint only the boxes where the disc was and is (the disc alone over the page kept beneath it,
// once that is known there), nothing when it stays on the same pixels, and every frame is what a
// fresh full paint shows at that time, the normal way and the reference way.
TEST_F(AnimationPaintTest, FramesOfMotionPaintOnlyTheMovingViewsBoxesAndWhatAFullPaintShows) {
  auto screen = std::make_shared<View>(Rect(0, 0, 200, 300));
  screen->setBackgroundColor(Color{0.95, 0.95, 0.95, 1});
  auto list = std::make_shared<View>(Rect(0, 40, 200, 260));
  list->setClipsToBounds(true);
  screen->addSubview(list);
  auto content = std::make_shared<View>(Rect(0, -30, 200, 600));
  list->addSubview(content);
  for (int i = 0; i < 16; ++i) {
    auto card = std::make_shared<View>(Rect(10 + 95 * (i % 2), 10 + 72 * (i / 2), 85, 62));
    card->setBackgroundColor(Color{0.2 + 0.05 * i, 0.5, 0.8 - 0.04 * i, 1});
    card->layer().cornerRadius = 6;
    card->layer().shadowOpacity = 0.3;
    card->layer().shadowRadius = 3;
    card->layer().shadowOffset = {0, 2};
    card->layer().shadowColor = Color{0, 0, 0, 1};
    content->addSubview(card);
  }
  auto disc = std::make_shared<View>(Rect(140, 230, 44, 44));
  disc->setBackgroundColor(Color{0.9, 0.2, 0.4, 1});
  disc->layer().cornerRadius = 22;
  disc->layer().shadowOpacity = 0.4;
  disc->layer().shadowRadius = 4;
  disc->layer().shadowOffset = {0, 3};
  disc->layer().shadowColor = Color{0, 0, 0, 1};
  screen->addSubview(disc);
  View::animate(1.0, 0.1,
                AnimationOptions::allowUserInteraction | AnimationOptions::repeat |
                    AnimationOptions::autoreverse,
                [&] { disc->setFrame(Rect(140, 222, 44, 44)); });

  Renderer renderer(2);
  renderer.setShowsMotion(true);
  std::unique_ptr<kit::Surface> frame;
  renderer.renderChanges(*screen, frame);
  ASSERT_TRUE(frame);
  const double whole = static_cast<double>(frame->pixelWidth()) * frame->pixelHeight();
  int painted = 0;
  int still = 0;
  for (int step = 1; step <= 150; ++step) {
    SCOPED_TRACE("frame " + std::to_string(step));
    clock().advance(1.0 / 60);
    const auto box = renderer.renderMotion(*screen, frame);
    if (!box) {
      ++still;
      continue;
    }
    ++painted;
    // The disc's box before and now, its shadow included: a small part of the frame.
    EXPECT_LT((box->right - box->left) * (box->bottom - box->top), 0.1 * whole);
    // Once the disc has risen, the page beneath it is kept where it goes: a frame copies that
    // and paints the disc alone over it.
    if (step > 70) {
      EXPECT_EQ(renderer.paintedViewCount(), 1u);
    }
    if (step % 5 != 0)
      continue;
    Renderer fresh(2);
    fresh.setShowsMotion(true);
    // The list's cards are laid down from its layer in a whole frame and painted straight in a
    // box: their shadows composite in another order, a rounding apart.
    EXPECT_LE(rendertest::largestChannelDifference(*frame, fresh.render(*screen)),
              rendertest::kReferenceRounding);
    Renderer reference(2, Renderer::Mode::reference);
    reference.setShowsMotion(true);
    const auto compared =
        rendertest::compareWithReference(*frame, reference.render(*screen), "bounce-frame");
    EXPECT_TRUE(compared.matches) << compared.message;
  }
  // The disc rises 16 pixels a second and comes back: most frames find it where it was.
  EXPECT_GT(painted, 20);
  EXPECT_GT(still, 60);
}

// A disc crossing a striped screen faster than its own size each frame, inside a bordered
// container with round corners that cuts it, passing under a bar: each frame of motion shows
// nothing of it where it was, writes nothing outside the box it reports (a mark written straight
// into the frame stays through a second of them) and is what a fresh full paint shows with that
// mark on it, before and after something beneath its path changes.
TEST_F(AnimationPaintTest, AFastMoveLeavesNothingWhereItWasAndWritesOnlyItsBoxes) {
  auto screen = std::make_shared<View>(Rect(0, 0, 200, 300));
  screen->setBackgroundColor(Color{0.95, 0.95, 0.95, 1});
  std::vector<std::shared_ptr<View>> stripes;
  for (int i = 0; i < 6; ++i) {
    auto stripe = std::make_shared<View>(Rect(0, 100 + 12 * i, 200, 6));
    stripe->setBackgroundColor(Color{0.1 * i, 0.6, 1 - 0.1 * i, 1});
    screen->addSubview(stripe);
    stripes.push_back(stripe);
  }
  auto container = std::make_shared<View>(Rect(4, 90, 170, 80));
  container->setClipsToBounds(true);
  container->layer().cornerRadius = 14;
  container->layer().borderWidth = 1.5;
  container->layer().borderColor = Color{0.1, 0.1, 0.4, 1};
  screen->addSubview(container);
  auto disc = std::make_shared<View>(Rect(-6, 20, 16, 16));
  disc->setBackgroundColor(Color{0.9, 0.2, 0.4, 1});
  disc->layer().cornerRadius = 8;
  disc->layer().shadowOpacity = 0.5;
  disc->layer().shadowRadius = 2;
  disc->layer().shadowOffset = {0, 2};
  disc->layer().shadowColor = Color{0, 0, 0, 1};
  container->addSubview(disc);
  auto bar = std::make_shared<View>(Rect(80, 105, 30, 40));
  bar->setBackgroundColor(Color{0.2, 0.3, 0.2, 1});
  screen->addSubview(bar);
  // 32 points a frame of a twentieth of a second; the disc and its shadow are 26 across.
  View::animate(
      0.25, 0,
      AnimationOptions::curveLinear | AnimationOptions::repeat | AnimationOptions::autoreverse,
      [&] { disc->setFrame(Rect(154, 20, 16, 16)); });

  Renderer renderer(2);
  renderer.setShowsMotion(true);
  std::unique_ptr<kit::Surface> frame;
  renderer.renderChanges(*screen, frame);
  ASSERT_TRUE(frame);
  // A mark in the top left corner, far from the disc's way, written into the frame alone.
  const kit::PixelBox mark{4, 4, 24, 24};
  const auto putMark = [&](kit::Surface& s) {
    for (int y = mark.top; y < mark.bottom; ++y) {
      for (int x = mark.left; x < mark.right; ++x)
        s.mutableRow(y)[x] = 0xff00c000;
    }
    s.markDirty();
  };
  putMark(*frame);
  const auto expectFullPaint = [&](const std::string& when) {
    Renderer fresh(2);
    fresh.setShowsMotion(true);
    kit::Surface expected = fresh.render(*screen);
    putMark(expected);
    EXPECT_LE(rendertest::largestChannelDifference(*frame, expected),
              rendertest::kReferenceRounding)
        << when;
  };
  int painted = 0;
  for (int step = 1; step <= 40; ++step) {
    const std::string when = "frame " + std::to_string(step);
    if (step == 21) {
      // Beneath the disc's way a stripe changes: a frame of the whole tree paints it.
      stripes[2]->setBackgroundColor(Color{0.9, 0.8, 0.1, 1});
      const auto box = renderer.renderChanges(*screen, frame);
      ASSERT_TRUE(box);
      ASSERT_GE(box->top, mark.bottom) << "the stripe's box reaches the mark";
      expectFullPaint(when + ", the stripe changed");
    }
    clock().advance(1.0 / 20);
    const auto box = renderer.renderMotion(*screen, frame);
    if (!box)
      continue;
    ++painted;
    EXPECT_TRUE(box->left >= mark.right || box->top >= mark.bottom) << when;
    expectFullPaint(when);
  }
  EXPECT_GT(painted, 30);
}

// How often a window showing the page paints by itself: sixty frames a second while an
// animation moves a view it shows, twelve while only a spinner turns on it, none otherwise.
TEST_F(AnimationPaintTest, ThePageAsksForFramesWhileSomethingShownMoves) {
  struct Case {
    const char* what;
    std::function<void(View& page, View& box, kit::ActivityIndicatorView& spinner)> set;
    std::optional<double> interval;
  };
  const auto bounce = [](View& box) {
    View::animate(1.0, 0, AnimationOptions::repeat | AnimationOptions::autoreverse,
                  [&] { box.setFrame(Rect(0, 30, 20, 20)); });
  };
  const Case cases[] = {
      {"nothing moves", [](View&, View&, kit::ActivityIndicatorView&) {}, std::nullopt},
      {"a box bounces", [&](View&, View& box, kit::ActivityIndicatorView&) { bounce(box); },
       1.0 / 60},
      {"a box bounces, hidden",
       [&](View&, View& box, kit::ActivityIndicatorView&) {
         bounce(box);
         box.setHidden(true);
       },
       std::nullopt},
      {"a box bounces, clear for good",
       [&](View&, View& box, kit::ActivityIndicatorView&) {
         bounce(box);
         box.setAlpha(0);
       },
       std::nullopt},
      {"a box bounces on a page of its own",
       [&](View&, View& box, kit::ActivityIndicatorView&) {
         bounce(box);
         std::make_shared<View>()->addSubview(box.sharedAs<View>());
       },
       std::nullopt},
      {"a box fades in from clear",
       [](View&, View& box, kit::ActivityIndicatorView&) {
         box.setAlpha(0);
         View::animate(1.0, [&] { box.setAlpha(1); });
       },
       1.0 / 60},
      {"a move has ended",
       [this](View&, View& box, kit::ActivityIndicatorView&) {
         View::animate(0.2, [&] { box.setFrame(Rect(50, 40, 20, 20)); });
         clock().advance(0.3);
       },
       std::nullopt},
      {"a spinner turns",
       [](View&, View&, kit::ActivityIndicatorView& spinner) { spinner.startAnimating(); },
       1.0 / 12},
      {"a spinner turns and a box bounces",
       [&](View&, View& box, kit::ActivityIndicatorView& spinner) {
         spinner.startAnimating();
         bounce(box);
       },
       1.0 / 60},
      {"a spinner turns in a hidden page",
       [](View& page, View&, kit::ActivityIndicatorView& spinner) {
         spinner.startAnimating();
         page.setHidden(true);
       },
       std::nullopt},
      {"a spinner stopped",
       [](View&, View&, kit::ActivityIndicatorView& spinner) {
         spinner.startAnimating();
         spinner.stopAnimating();
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto shown = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto moving = std::make_shared<View>(Rect(0, 40, 20, 20));
    shown->addSubview(moving);
    auto spinner = std::make_shared<kit::ActivityIndicatorView>();
    shown->addSubview(spinner);
    c.set(*shown, *moving, *spinner);
    EXPECT_EQ(kit::MotionFrames::interval(*shown, clock().now()), c.interval);
    moving->layer().removeAllAnimations();
  }
}

// A view that draws itself and counts how often its state is asked for (each time its
// fingerprint is worked out).
class CountingView : public View {
 public:
  using View::View;
  void draw(kit::GraphicsContext&, const Rect&) override {}
  bool addDrawnState(kit::DrawingFingerprint& f) const override {
    ++asked;
    f.add(1.0);
    return true;
  }
  mutable int asked = 0;
};

// Frames where only time passed look at what moves, not at the rest of the tree: a bounce over a
// hundred still views asks none of them for their state again, however long it goes on.
TEST_F(AnimationPaintTest, FramesOfMotionAskNothingOfTheViewsThatStayStill) {
  std::vector<std::shared_ptr<CountingView>> still;
  for (int i = 0; i < 100; ++i) {
    auto view = std::make_shared<CountingView>(Rect(i % 10 * 10, 60 + i / 10 * 4, 8, 3));
    page->addSubview(view);
    still.push_back(view);
  }
  View::animate(1.0, 0, AnimationOptions::repeat | AnimationOptions::autoreverse,
                [this] { box->setFrame(Rect(0, 0, 20, 20)); });
  const auto motion = showingMotion();
  std::unique_ptr<kit::Surface> frame;
  motion->renderChanges(*page, frame);
  int askedBefore = 0;
  for (const auto& view : still)
    askedBefore += view->asked;
  int painted = 0;
  for (int step = 0; step < 60; ++step) {
    clock().advance(1.0 / 60);
    painted += motion->renderMotion(*page, frame) ? 1 : 0;
  }
  EXPECT_GT(painted, 20);
  int asked = 0;
  for (const auto& view : still)
    asked += view->asked;
  EXPECT_EQ(asked, askedBefore);
  EXPECT_EQ(rendertest::largestChannelDifference(*frame, showingMotion()->render(*page)), 0);
}

}  // namespace
