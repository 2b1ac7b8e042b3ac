/*
 * Checks kit::compositeTurnedLayer, which lays a rotated and scaled ARGB layer over a target,
 * against cairo's own bilinear paint_with_alpha. Helpers draw a test layer with hard edges and
 * translucent parts, plus a translucent backdrop. Each case is painted both ways onto twin copies
 * of the backdrop, and the largest byte difference between the two pictures is measured.
 * kit::setTurnedLayerPath chooses between the widest row path and the plain one; the helper sets
 * it just around the call and puts it back to widest. A last test requires that an unsupported
 * operator, a round clip, a transform with no inverse or an alpha-only target make the call return
 * false and leave the target untouched.
 */
#include "platform/render/TurnedLayer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A layer with hard edges, translucent parts and every channel varying: stripes of colour on a
// translucent ground, an opaque block, and a transparent margin of `margin` pixels.
cairo_surface_t* turnedLayerContent(int w, int h, int margin = 3) {
  // ARGB32 is premultiplied, so the comparison later covers colour and coverage in every byte.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 0.2, 0.4, 0.9, 0.5);
  cairo_rectangle(cr, margin, margin, w - 2 * margin, h - 2 * margin);
  cairo_fill(cr);
  // Stripes 3 pixels wide, every 6 pixels, with green rising with x. With w = 70 and a margin of 3
  // the last stripe starts at x = 63, with green 0.73 against 0.13 at x = 3, so no two stripes are
  // alike.
  for (int x = margin; x < w - margin; x += 6) {
    cairo_set_source_rgba(cr, 0.9, 0.1 + 0.01 * x, 0.1, 0.9);
    cairo_rectangle(cr, x, margin, 3, h - 2 * margin);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.1, 0.8, 0.2);
  // With w = 70 the block's sides fall at 23.33 and 46.67, between pixel edges, so the resampled
  // edge is partly covered.
  cairo_rectangle(cr, w / 3.0, h / 3.0, w / 3.0, h / 4.0);
  cairo_fill(cr);
  cairo_destroy(cr);
  return surface;
}

cairo_surface_t* turnedLayerBackdrop(int w, int h) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  // A diagonal ramp from opaque white to 0.6 alpha gives a destination whose alpha varies, so the
  // OVER blend is checked against translucent ground too.
  cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, w, h);
  cairo_pattern_add_color_stop_rgba(ramp, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(ramp, 1, 0.3, 0.1, 0.5, 0.6);
  cairo_set_source(cr, ramp);
  cairo_paint(cr);
  cairo_pattern_destroy(ramp);
  cairo_destroy(cr);
  return surface;
}

// Reads each row through its own stride, which can be wider than w * 4. It returns the largest
// absolute difference of any byte, and 0 only when the pictures match. Both surfaces must be
// ARGB32 and at least as large as `a`, whose size alone is read.
int turnedLayerLargestDifference(cairo_surface_t* a, cairo_surface_t* b) {
  // Pending drawing is written out before the raw bytes are read.
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  int worst = 0;
  const int w = cairo_image_surface_get_width(a);
  const int h = cairo_image_surface_get_height(a);
  for (int y = 0; y < h; ++y) {
    const unsigned char* ra =
        cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
    const unsigned char* rb =
        cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
    for (int i = 0; i < w * 4; ++i)
      worst = std::max(worst, std::abs(int{ra[i]} - int{rb[i]}));
  }
  return worst;
}

struct TurnedLayerCase {
  const char* name;
  double angle;
  double scale;
  double alpha;
  bool clipped;
  bool offset;              // the target is a group with a device offset
  bool edgeToEdge = false;  // the layer is painted out to its edges, with no transparent margin
};

// Paints the layer over a backdrop both ways, cairo's and ours (going through rows as `path`
// says); returns the two pictures.
std::pair<cairo_surface_t*, cairo_surface_t*> turnedLayerBothWays(const TurnedLayerCase& c,
                                                                  kit::TurnedLayerPath path,
                                                                  bool& composited) {
  // At scale 2.3 the 70-wide layer spans about 161 pixels, past the 120-wide target, so the
  // target's own edges are met as well as the clip's.
  constexpr int kW = 120;
  constexpr int kH = 90;
  cairo_surface_t* layer = turnedLayerContent(70, 50, c.edgeToEdge ? 0 : 3);
  cairo_surface_t* out[2] = {turnedLayerBackdrop(kW, kH), turnedLayerBackdrop(kW, kH)};
  for (int way = 0; way < 2; ++way) {
    cairo_surface_t* target = out[way];
    // A device offset of (7, -5) moves where user coordinates land, as inside a cairo group. It is
    // cleared after drawing, so the returned surfaces read plainly.
    if (c.offset)
      cairo_surface_set_device_offset(target, 7, -5);
    cairo_t* cr = cairo_create(target);
    // A union of two axis-aligned rectangles, unlike the round clip that the last test expects to
    // be refused.
    if (c.clipped) {
      cairo_rectangle(cr, 20, 10, 60, 50);
      cairo_rectangle(cr, 30, 62, 40, 20);
      cairo_clip(cr);
    }
    // The layer's centre (35, 25) is placed at (55.3, 41.7) and turned and scaled about it. The
    // fractional place keeps sample points off pixel centres.
    cairo_translate(cr, 55.3, 41.7);
    cairo_rotate(cr, c.angle);
    cairo_scale(cr, c.scale, c.scale);
    cairo_translate(cr, -35, -25);
    if (way == 0) {
      cairo_set_source_surface(cr, layer, 0, 0);
      // cairo's default filter is GOOD; bilinear is set so that cairo's result is the reference
      // resampling.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
      cairo_paint_with_alpha(cr, c.alpha);
    } else {
      // The placement is handed over as the context's current matrix, while the clip and the
      // target's device offset stay on the context.
      cairo_matrix_t placed;
      cairo_get_matrix(cr, &placed);
      kit::setTurnedLayerPath(path);
      // True means the routine painted; the tests that call this expect it for every case.
      composited = kit::compositeTurnedLayer(cr, layer, placed, c.alpha);
      kit::setTurnedLayerPath(kit::TurnedLayerPath::widest);
    }
    cairo_destroy(cr);
    cairo_surface_set_device_offset(target, 0, 0);
  }
  cairo_surface_destroy(layer);
  return {out[0], out[1]};
}

// Fields are name, angle in radians, scale, alpha, clipped, offset and, last, edgeToEdge. The
// cases span a near-identity faint case, negative turns, a quarter turn and turns past a half.
const TurnedLayerCase kTurnedLayerCases[] = {
    {"slightly turned", 0.12, 1, 1, false, false},
    {"turned the other way, translucent", -0.31, 1, 0.5, false, false},
    {"turned and shrunk", 0.7, 0.8, 1, false, false},
    {"turned and enlarged, clipped", 1.9, 1.4, 0.8, true, false},
    {"in a group with an offset", -0.05, 1, 1, true, true},
    {"a quarter turn", M_PI / 2, 1, 1, false, false},
    {"turned over, enlarged", 3.0, 2.3, 1, false, false},
    {"barely turned, faint", 0.002, 1, 0.1, true, false},
    {"painted to its edges, turned", 0.4, 1.1, 1, false, false, true},
    {"painted to its edges, turned over", -2.6, 0.9, 0.7, false, false, true},
};

TEST(TurnedLayerTest, ResamplesAndLaysOverAsCairoDoes) {
  for (const auto path : {kit::TurnedLayerPath::widest, kit::TurnedLayerPath::plain}) {
    for (const TurnedLayerCase& c : kTurnedLayerCases) {
      const auto name =
          std::string(c.name) + (path == kit::TurnedLayerPath::plain ? ", plain" : ", widest");
      bool composited = false;
      auto [byCairo, byUs] = turnedLayerBothWays(c, path, composited);
      EXPECT_TRUE(composited) << name;
      // Up to 3 out of 255 per byte is allowed between cairo and either path.
      EXPECT_LE(turnedLayerLargestDifference(byCairo, byUs), 3) << name;
      cairo_surface_destroy(byCairo);
      cairo_surface_destroy(byUs);
    }
  }
}

// Vector instructions, where the processor has them, take pixels several at a time; opaque runs
// and the layer's edges take their own ways through that. All must give exactly the pixels that
// going one pixel at a time gives.
TEST(TurnedLayerTest, EveryPathGivesTheSamePixels) {
  for (const TurnedLayerCase& c : kTurnedLayerCases) {
    bool composited = false;
    auto [byCairo, wide] = turnedLayerBothWays(c, kit::TurnedLayerPath::widest, composited);
    // The cairo pictures are made again but not compared; only the two paths are, and they must
    // match exactly.
    auto [again, plain] = turnedLayerBothWays(c, kit::TurnedLayerPath::plain, composited);
    EXPECT_EQ(turnedLayerLargestDifference(wide, plain), 0) << c.name;
    for (cairo_surface_t* s : {byCairo, wide, again, plain})
      cairo_surface_destroy(s);
  }
}

TEST(TurnedLayerTest, LeavesToCairoWhatItCannotDoAndPaintsNothing) {
  cairo_surface_t* layer = turnedLayerContent(20, 20);
  cairo_surface_t* target = turnedLayerBackdrop(40, 40);
  cairo_surface_t* before = turnedLayerBackdrop(40, 40);
  cairo_matrix_t turned;
  cairo_matrix_init_rotate(&turned, 0.3);
  cairo_matrix_t flat;
  // cairo_matrix_init takes xx, yx, xy, yy: here 1, 0, 2, 0, whose determinant 1 * 0 - 0 * 2 is
  // zero.
  cairo_matrix_init(&flat, 1, 0, 2, 0, 0, 0);  // no inverse
  struct Case {
    const char* name;
    cairo_operator_t op;
    bool roundClip;
    const cairo_matrix_t* placement;
  };
  for (const Case& c : {Case{"another operator", CAIRO_OPERATOR_SOURCE, false, &turned},
                        Case{"a round clip", CAIRO_OPERATOR_OVER, true, &turned},
                        Case{"a transform with no inverse", CAIRO_OPERATOR_OVER, false, &flat}}) {
    // A fresh context for each case on the same target; the target must still equal the untouched
    // backdrop after each case.
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, c.op);
    if (c.roundClip) {
      cairo_arc(cr, 20, 20, 15, 0, 2 * M_PI);
      cairo_clip(cr);
    }
    EXPECT_FALSE(kit::compositeTurnedLayer(cr, layer, *c.placement, 1)) << c.name;
    cairo_destroy(cr);
    EXPECT_EQ(turnedLayerLargestDifference(target, before), 0) << c.name;
  }
  // An A8 surface holds alpha only.
  cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_A8, 40, 40);
  cairo_t* cr = cairo_create(small);
  EXPECT_FALSE(kit::compositeTurnedLayer(cr, layer, turned, 1)) << "an alpha-only target";
  cairo_destroy(cr);
  cairo_surface_destroy(small);
  cairo_surface_destroy(before);
  cairo_surface_destroy(target);
  cairo_surface_destroy(layer);
}

}  // namespace
