// The painting of one view: its background left out where opaque subviews cover it, what it draws
// itself cut at its bounds, its subviews painted by whoever asked, and its border over them,
// inside its bounds.

#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/render/CairoHandles.hpp"
#include "platform/render/SubtreeFacts.hpp"
#include "platform/render/Surface.hpp"
#include "platform/render/ViewPainter.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/View.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"

namespace {

using kit::Color;
using kit::Rect;
using kit::View;

// The fixture adds nothing to RenderTestEnvironment's setup and teardown.
class ViewPainterTest : public rendertest::RenderTestEnvironment {};

constexpr Color kViewPainterRed{1, 0, 0, 1};
constexpr Color kViewPainterBlue{0, 0, 1, 1};

// A tolerance of 0.01 per channel absorbs 8-bit rounding, which is about 0.004 for each step.
bool viewPainterIs(const Color& actual, const Color& expected) {
  return std::abs(actual.red - expected.red) < 0.01 &&
         std::abs(actual.green - expected.green) < 0.01 &&
         std::abs(actual.blue - expected.blue) < 0.01 &&
         std::abs(actual.alpha - expected.alpha) < 0.01;
}

// Paints `view` at scale 1 into a surface 10 points larger on every side.
kit::Surface viewPainterPaint(View& view,
                              bool reference,
                              const kit::ViewPainter::SubviewPainting& subviews) {
  const Rect b = view.bounds();
  // Scale 1, so one pixel is one point. Pixel (x, y) shows the view's point (x - 10 + minX, y - 10
  // + minY); for example, pixel (60, 50) is point (50, 40) of a view at the origin.
  kit::Surface surface(static_cast<int>(b.width()) + 20, static_cast<int>(b.height()) + 20, 1);
  kit::SubtreeFacts facts(1);
  kit::ViewPainter painter(1, reference, facts, subviews);
  {
    const kit::CairoContextPtr cr = kit::contextOn(surface.cairo());
    cairo_translate(cr.get(), 10 - b.minX(), 10 - b.minY());
    painter.paint(cr.get(), view);
  }
  cairo_surface_flush(surface.cairo());
  return surface;
}

// Paints no subviews, for views whose subviews do not matter to the check.
const kit::ViewPainter::SubviewPainting kViewPainterNoSubviews = [](cairo_t*, const auto&) {};

TEST_F(ViewPainterTest, TheBackgroundIsLeftOutWhereOpaqueSubviewsCoverIt) {
  auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
  view->setBackgroundColor(kViewPainterRed);
  auto child = std::make_shared<View>(Rect(0, 0, 100, 80));
  child->setBackgroundColor(kViewPainterBlue);
  view->addSubview(child);
  std::vector<View*> asked;
  const auto record = [&](cairo_t*, const kit::ViewPainter::Views& subviews) {
    for (const auto& subview : subviews)
      asked.push_back(subview.get());
  };
  // The subviews are painted by the caller; this one paints nothing, so what the background
  // leaves out shows through.
  const kit::Surface normal = viewPainterPaint(*view, false, record);
  EXPECT_EQ(asked, std::vector<View*>{child.get()});
  // Point (50, 40) lies under the 80-high child; the background is left out there and `record`
  // paints nothing, so the pixel is empty.
  EXPECT_EQ(normal.pixel(60, 50).alpha, 0);
  // Point (50, 90) is below the child, so the red background shows.
  EXPECT_TRUE(viewPainterIs(normal.pixel(60, 100), kViewPainterRed));
  // The reference way paints it whole.
  const kit::Surface reference = viewPainterPaint(*view, true, kViewPainterNoSubviews);
  EXPECT_TRUE(viewPainterIs(reference.pixel(60, 50), kViewPainterRed));
}

class ViewPainterOverflowingSwatch : public View {
 public:
  using View::View;
  bool addDrawnState(kit::DrawingFingerprint&) const override { return true; }
  void draw(kit::GraphicsContext& context, const Rect&) override {
    context.setFillColor(kViewPainterBlue);
    // Fills 8 points past every side, from (-8, -8) to (48, 48).
    context.fillRect(bounds().insetBy(-8, -8));
  }
};

TEST_F(ViewPainterTest, WhatAViewDrawsItselfIsCutAtItsBoundsUnlessItPaintsBeyondThem) {
  auto swatch = std::make_shared<ViewPainterOverflowingSwatch>(Rect(0, 0, 40, 40));
  const kit::Surface cut = viewPainterPaint(*swatch, false, kViewPainterNoSubviews);
  EXPECT_TRUE(viewPainterIs(cut.pixel(30, 30), kViewPainterBlue));
  // Point (-5, 20) is inside the overflow but outside the bounds, so it is empty when cut and blue
  // once the view may paint beyond them.
  EXPECT_EQ(cut.pixel(5, 30).alpha, 0);
  swatch->setPaintsBeyondBounds(true);
  const kit::Surface beyond = viewPainterPaint(*swatch, false, kViewPainterNoSubviews);
  EXPECT_TRUE(viewPainterIs(beyond.pixel(5, 30), kViewPainterBlue));
}

TEST_F(ViewPainterTest, TheBorderGoesOverTheSubviewsInsideTheBounds) {
  auto view = std::make_shared<View>(Rect(0, 0, 60, 60));
  view->layer().borderWidth = 4;
  view->layer().borderColor = kViewPainterBlue;
  view->addSubview(std::make_shared<View>(Rect(0, 0, 60, 60)));
  const auto coverAll = [](cairo_t* cr, const kit::ViewPainter::Views&) {
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 60, 60);
    cairo_fill(cr);
  };
  const kit::Surface surface = viewPainterPaint(*view, false, coverAll);
  // Point (1, 40) lies within the 4-point border, which is blue although the subview painter
  // filled red.
  EXPECT_TRUE(viewPainterIs(surface.pixel(11, 40), kViewPainterBlue));
  EXPECT_TRUE(viewPainterIs(surface.pixel(40, 40), kViewPainterRed));
  // Points (-1, 40) and (60, 40) sit just outside the 0..60 bounds, so the border is drawn inside
  // them.
  EXPECT_EQ(surface.pixel(9, 40).alpha, 0);
  EXPECT_EQ(surface.pixel(70, 40).alpha, 0);
}

}  // namespace
