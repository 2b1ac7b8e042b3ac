// Which views are hidden under opaque ones: what a view covers with its opaque background or
// picture, through plain containers, on whole device pixels, and what of a background its
// subviews leave to be painted.

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/render/CairoHandles.hpp"
#include "platform/render/CoverSearch.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/View.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::Color;
using kit::CoverSearch;
using kit::Rect;
using kit::View;

class CoverSearchTest : public support::TestEnvironment {};

std::shared_ptr<View> coverSearchView(const Rect& frame, std::optional<Color> background) {
  auto view = std::make_shared<View>(frame);
  if (background)
    view->setBackgroundColor(*background);
  return view;
}

constexpr Color kCoverSearchOpaque{0.2, 0.4, 0.6, 1};

TEST_F(CoverSearchTest, AViewCoversItsFrameOnlyWhereItIsOpaque) {
  struct Case {
    const char* name;
    std::optional<Color> background;
    double cornerRadius;
    double alpha;
    bool hidden;
    std::optional<Rect> cover;
  };
  const Case cases[] = {
      {"opaque", kCoverSearchOpaque, 0, 1, false, Rect(10, 20, 100, 50)},
      // Inside rounded corners: inset by 0.3 of the radius and a point.
      {"rounded", kCoverSearchOpaque, 10, 1, false, Rect(14, 24, 92, 42)},
      {"translucent background", kCoverSearchOpaque.withAlphaComponent(0.5), 0, 1, false,
       std::nullopt},
      {"translucent view", kCoverSearchOpaque, 0, 0.5, false, std::nullopt},
      {"hidden", kCoverSearchOpaque, 0, 1, true, std::nullopt},
      {"no background", std::nullopt, 0, 1, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = coverSearchView(Rect(10, 20, 100, 50), c.background);
    view->layer().cornerRadius = c.cornerRadius;
    view->setAlpha(c.alpha);
    view->setHidden(c.hidden);
    EXPECT_EQ(CoverSearch::opaqueCover(*view), c.cover);
  }
}

TEST_F(CoverSearchTest, EveryPixelARoundedViewsCoverHoldsIsPaintedOpaqueByIt) {
  // What lies under a cover is left out, so each whole device pixel of it must come out fully
  // opaque from the view alone, painted the normal way (a turned view through its layer) and the
  // reference way: none may be one of the corners' partly covered edge pixels, upright or turned
  // by a hair, as a card coming to rest is, where its layer's resampling reaches one pixel in.
  struct Case {
    double scale;
    double cornerRadius;
    double angle;
    double left;
  };
  const Case cases[] = {
      {2, 12, 0, 20},        {3, 40, 0, 20.25},    {2, 20, 0.05, 20},   {3, 2, 0.001, 20},
      {2, 8, 0.001, 20},     {2, 4, 0.001, 20.25}, {3, 4, 0.003, 20},   {1, 2, 0.003, 20.25},
      {1, 12, 0.003, 20.25}, {1, 2, 0.01, 20},     {2, 20, 0.3, 20.25},
  };
  for (const Case& c : cases) {
    for (const auto mode : {kit::Renderer::Mode::normal, kit::Renderer::Mode::reference}) {
      SCOPED_TRACE(::testing::Message()
                   << "scale " << c.scale << ", radius " << c.cornerRadius << ", turned by "
                   << c.angle << ", left " << c.left
                   << (mode == kit::Renderer::Mode::reference ? ", the reference way" : ""));
      auto root = coverSearchView(Rect(0, 0, 120, 120), std::nullopt);
      auto card = coverSearchView(Rect(c.left, 20, 80, 80), kCoverSearchOpaque);
      card->layer().cornerRadius = c.cornerRadius;
      card->setTransform(kit::AffineTransform::rotation(c.angle));
      root->addSubview(card);
      const auto cover = CoverSearch::opaqueCover(*card);
      ASSERT_TRUE(cover);
      kit::Renderer renderer(c.scale, mode);
      renderer.render(*root);  // a turned view is kept in a layer once seen
      const kit::Surface painted = renderer.render(*root);
      int held = 0;
      int seeThrough = 0;
      for (int y = static_cast<int>(std::ceil(cover->minY() * c.scale));
           y < static_cast<int>(std::floor(cover->maxY() * c.scale)); ++y) {
        for (int x = static_cast<int>(std::ceil(cover->minX() * c.scale));
             x < static_cast<int>(std::floor(cover->maxX() * c.scale)); ++x) {
          ++held;
          seeThrough += painted.pixel(x, y).alpha < 1;
        }
      }
      EXPECT_EQ(seeThrough, 0) << "of " << held << " pixels the cover holds";
      // And the cover is worth having: most of the square inside a round card.
      EXPECT_GT(held, 0.4 * 80 * 80 * c.scale * c.scale);
    }
  }
}

TEST_F(CoverSearchTest, AnOpaquePictureCoversOnlyWhatItShowsOfItself) {
  // A picture filling a view that does not clip runs past the view's bounds, but its content is
  // cut at them; fitted, it leaves bars beside it. What lies below shows wherever the picture does
  // not, painted as with nothing left out.
  struct Case {
    const char* what;
    kit::ContentMode mode;
    bool clips;
  };
  const Case cases[] = {
      {"filling, running past a view that does not clip", kit::ContentMode::scaleAspectFill, false},
      {"filling a view that clips", kit::ContentMode::scaleAspectFill, true},
      {"fitted, with bars beside it", kit::ContentMode::scaleAspectFit, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = coverSearchView(Rect(0, 0, 120, 120), Color::white());
    root->addSubview(coverSearchView(Rect(0, 0, 120, 120), Color{0.9, 0.1, 0.1, 1}));
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(80) * 40, 0xff3070a0u);
    auto picture = std::make_shared<kit::ImageView>(Rect(30, 30, 60, 60));
    picture->setImage(
        std::make_shared<kit::Image>(kit::Image::PremultipliedTag{}, 80, 40, std::move(argb), 1));
    picture->setContentMode(c.mode);
    picture->setClipsToBounds(c.clips);
    root->addSubview(picture);
    const kit::Surface painted = kit::Renderer(2).render(*root);
    const kit::Surface reference = kit::Renderer(2, kit::Renderer::Mode::reference).render(*root);
    EXPECT_LE(rendertest::largestChannelDifference(painted, reference), 2);
  }
}

TEST_F(CoverSearchTest, ATurnedViewCoversTheLargestUprightRectangleOfItsShapeInsideIt) {
  auto view = coverSearchView(Rect(0, 0, 100, 100), kCoverSearchOpaque);
  view->setCenter({200, 300});
  view->setTransform(kit::AffineTransform::rotation(std::numbers::pi / 4));
  const auto cover = CoverSearch::opaqueCover(*view);
  ASSERT_TRUE(cover);
  // A square turned by 45 degrees holds an upright square of side 100 / sqrt(2).
  EXPECT_NEAR(cover->width(), 100 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(cover->height(), 100 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(cover->midX(), 200, 1e-9);
  EXPECT_NEAR(cover->midY(), 300, 1e-9);
  // Skewed, it covers nothing known.
  view->setTransform(kit::AffineTransform{1, 0, 0.5, 1, 0, 0});
  EXPECT_FALSE(CoverSearch::opaqueCover(*view));
}

TEST_F(CoverSearchTest, CoversAreFoundThroughContainersThatPaintNothingOfTheirOwn) {
  auto container = coverSearchView(Rect(10, 10, 100, 100), std::nullopt);
  container->addSubview(coverSearchView(Rect(5, 5, 20, 20), kCoverSearchOpaque));
  std::vector<Rect> covers;
  CoverSearch::addCovers(*container, covers);
  EXPECT_EQ(covers, std::vector<Rect>{Rect(15, 15, 20, 20)});

  // A container that clips cuts them at its bounds.
  container->subviews()[0]->setFrame(Rect(90, 90, 20, 20));
  container->setClipsToBounds(true);
  covers.clear();
  CoverSearch::addCovers(*container, covers);
  EXPECT_EQ(covers, std::vector<Rect>{Rect(100, 100, 10, 10)});

  // One that paints a background of its own, or moves what it holds, is not looked through.
  container->setBackgroundColor(Color{1, 1, 1, 0.5});
  covers.clear();
  CoverSearch::addCovers(*container, covers);
  EXPECT_TRUE(covers.empty());
  container->setBackgroundColor(std::nullopt);
  container->setTransform(kit::AffineTransform::scale(2, 2));
  CoverSearch::addCovers(*container, covers);
  EXPECT_TRUE(covers.empty());
}

TEST_F(CoverSearchTest, OnlyWholeDevicePixelsCount) {
  auto view = coverSearchView(Rect(0, 0, 50, 50), std::nullopt);
  view->addSubview(coverSearchView(Rect(0.25, 0, 20.5, 50), kCoverSearchOpaque));
  cairo_matrix_t toPixels;
  cairo_matrix_init_scale(&toPixels, 2, 2);
  const kit::CairoRegionPtr covered = CoverSearch::coveredPixels(*view, toPixels, 100, 100);
  // From 0.5 to 41.5 device pixels: pixels 1 to 40 whole.
  cairo_rectangle_int_t extents;
  cairo_region_get_extents(covered.get(), &extents);
  EXPECT_EQ(extents.x, 1);
  EXPECT_EQ(extents.width, 40);
  EXPECT_EQ(extents.height, 100);
  // Rounded corners that cut what the view holds leave pixels unpainted: nothing is known covered.
  view->setClipsToBounds(true);
  view->layer().cornerRadius = 4;
  EXPECT_TRUE(cairo_region_is_empty(CoverSearch::coveredPixels(*view, toPixels, 100, 100).get()));
}

TEST_F(CoverSearchTest, ASiblingIsCoveredOnlyByLaterOnes) {
  const std::vector<std::shared_ptr<View>> children = {
      coverSearchView(Rect(0, 0, 50, 50), kCoverSearchOpaque),
      coverSearchView(Rect(10, 10, 20, 20), std::nullopt),
      coverSearchView(Rect(0, 0, 100, 100), kCoverSearchOpaque.withAlphaComponent(0.9)),
  };
  std::vector<Rect> covers;
  std::vector<bool> covered;
  CoverSearch::markCovered(children, covers, covered);
  EXPECT_EQ(covered, (std::vector<bool>{false, false, false}));
  children[2]->setBackgroundColor(kCoverSearchOpaque);
  CoverSearch::markCovered(children, covers, covered);
  EXPECT_EQ(covered, (std::vector<bool>{true, true, false}));
}

TEST_F(CoverSearchTest, ABackgroundIsPaintedOnlyWhereItsSubviewsLeaveIt) {
  const kit::CairoSurfacePtr target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200));
  const kit::CairoContextPtr cr = kit::contextOn(target.get());
  cairo_scale(cr.get(), 2, 2);
  auto view = coverSearchView(Rect(0, 0, 100, 100), kCoverSearchOpaque);
  auto child = coverSearchView(Rect(0, 0, 100, 80), kCoverSearchOpaque);
  view->addSubview(child);
  EXPECT_EQ(CoverSearch::uncoveredBackground(cr.get(), *view),
            (std::vector<Rect>{Rect(0, 80, 100, 20)}));
  // Under too small a cover, a clip is not worth it.
  child->setFrame(Rect(0, 0, 100, 20));
  EXPECT_EQ(CoverSearch::uncoveredBackground(cr.get(), *view), std::nullopt);
  // Nor where the clip cuts pixels in part.
  child->setFrame(Rect(0, 0, 100, 80));
  cairo_rectangle(cr.get(), 0, 0, 60.25, 100);
  cairo_clip(cr.get());
  EXPECT_EQ(CoverSearch::uncoveredBackground(cr.get(), *view), std::nullopt);
}

}  // namespace
