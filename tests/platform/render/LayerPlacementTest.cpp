// Where a layer goes: an upright one serves wherever its view moves by whole device pixels at the
// same scale, a turned one under any turn; a big subtree partly off screen keeps only its part on
// screen, which serves only at the same place on the screen.

#include <cairo.h>

#include <numbers>
#include <optional>
#include <utility>

#include "platform/render/CairoHandles.hpp"
#include "platform/render/LayerPlacement.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::LayerPlacement;
using kit::RasterBox;
using kit::Rect;

class LayerPlacementTest : public support::TestEnvironment {
 protected:
  // A placement under a matrix of `scale` moved by (`x`, `y`) device pixels, painted onto the
  // screen (a 200 x 200 target) unless told otherwise.
  LayerPlacement at(double scale,
                    double x,
                    double y,
                    bool shadowed = false,
                    std::optional<std::pair<double, double>> screen = std::pair{0.0, 0.0}) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, scale, 0, 0, scale, x, y);
    return LayerPlacement(cr.get(), m, 2, shadowed, screen);
  }

  kit::CairoSurfacePtr target{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200)};
  kit::CairoContextPtr cr = kit::contextOn(target.get());
};

TEST_F(LayerPlacementTest, AnUprightLayerServesWhereverItsViewMovesByWholePixels) {
  kit::ViewLayer layer;
  at(2, 10.25, 20).adopt(layer);
  EXPECT_TRUE(at(2, 15.25, 27).matches(layer));
  EXPECT_FALSE(at(2, 15.5, 27).matches(layer));
  EXPECT_FALSE(at(3, 10.25, 20).matches(layer));

  // Turned, it is painted upright at the renderer's scale and serves under any turn.
  cairo_matrix_t turned;
  cairo_matrix_init_rotate(&turned, std::numbers::pi / 6);
  kit::ViewLayer upright;
  LayerPlacement(cr.get(), turned, 2, false, std::pair{0.0, 0.0}).adopt(upright);
  EXPECT_EQ(upright.scaleX, 2);
  EXPECT_EQ(upright.phaseX, 0);
  cairo_matrix_init_rotate(&turned, std::numbers::pi / 3);
  turned.x0 = 7.5;
  EXPECT_TRUE(LayerPlacement(cr.get(), turned, 2, false, std::pair{0.0, 0.0}).matches(upright));
}

TEST_F(LayerPlacementTest, ABigSubtreePartlyOffScreenKeepsItsPartOnScreen) {
  struct Case {
    const char* name;
    Rect ink;
    bool shadowed;
    std::optional<std::pair<double, double>> screen;
    bool kept;
    RasterBox box;
  };
  const auto onScreen = std::pair{0.0, 0.0};
  const Case cases[] = {
      {"big", Rect(0, 100, 200, 400), false, onScreen, true, RasterBox{0, 100, 200, 100, true}},
      {"small", Rect(0, 150, 50, 150), false, onScreen, true, RasterBox{0, 150, 50, 150, false}},
      {"shadowed", Rect(0, 100, 200, 400), true, onScreen, true,
       RasterBox{0, 100, 200, 400, false}},
      {"wholly off screen", Rect(0, 300, 200, 400), false, onScreen, true, RasterBox{}},
      // Inside a layer whose place on the screen is not known, it is painted directly.
      {"place unknown", Rect(0, 100, 200, 400), false, std::nullopt, false, RasterBox{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LayerPlacement place = at(1, 0, 0, c.shadowed, c.screen);
    auto box = place.boxOf(c.ink);
    ASSERT_TRUE(box);
    EXPECT_EQ(place.cutToScreen(*box), c.kept);
    if (!c.kept)
      continue;
    EXPECT_EQ(box->left, c.box.left);
    EXPECT_EQ(box->top, c.box.top);
    EXPECT_EQ(box->width, c.box.width);
    EXPECT_EQ(box->height, c.box.height);
    EXPECT_EQ(box->partial, c.box.partial);
  }
}

TEST_F(LayerPlacementTest, APartKeptServesOnlyAtTheSamePlaceOnTheScreen) {
  const LayerPlacement place = at(1, 0, 0, false, std::pair{30.0, 40.0});
  kit::ViewLayer layer;
  place.adopt(layer);
  place.recordOnScreen(layer);
  EXPECT_TRUE(layer.partial);
  EXPECT_TRUE(place.matches(layer));
  EXPECT_FALSE(at(1, 0, -10, false, std::pair{30.0, 40.0}).matches(layer));
  EXPECT_FALSE(at(1, 0, 0, false, std::pair{30.0, 50.0}).matches(layer));
  // Its pixels lie on the screen where the target's do, moved by the raster's place.
  EXPECT_EQ(place.screenOffsetOf(RasterBox{5, 6, 10, 10}), (std::pair{35.0, 46.0}));
}

TEST_F(LayerPlacementTest, ABoxBeyondTheDevicesRangeIsNotMade) {
  EXPECT_FALSE(at(1, 0, 0).boxOf(Rect(0, 0, 2e6, 10)));
  const auto box = at(2, 0.5, 0).boxOf(Rect(1, 1, 10, 10));
  ASSERT_TRUE(box);
  // From device pixel 2.5 to 22.5: pixels 2 to 22.
  EXPECT_EQ(box->left, 2);
  EXPECT_EQ(box->width, 21);
}

}  // namespace
