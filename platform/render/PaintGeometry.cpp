#include "platform/render/PaintGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/ImageView.hpp"

namespace kit {

namespace {

// The main queue's time of the frame being painted on this thread by a renderer that shows
// motion, and its pixels per point; no time while views are painted with their own values.
thread_local std::optional<double> motionTime;
thread_local double motionScale = 0;
// The view painted as if it were not there, if any.
thread_local const View* leftOut = nullptr;

}  // namespace

ViewPresentation shown(const View& view) {
  if (!motionTime) {
    if (&view != leftOut)
      return view.ownValues();
    ViewPresentation v = view.ownValues();
    v.alpha = 0;
    return v;
  }
  ViewPresentation v = view.presentation(*motionTime);
  if (&view == leftOut)
    v.alpha = 0;
  // On its way a view is placed whole device pixels off its resting place, so that its pixels
  // fall as they do there and a kept layer of it (shadow and all) is copied, not painted again.
  const Point rest = view.center();
  if (motionScale > 0 && v.center != rest) {
    v.center = {rest.x + std::round((v.center.x - rest.x) * motionScale) / motionScale,
                rest.y + std::round((v.center.y - rest.y) * motionScale) / motionScale};
  }
  return v;
}

Rect shownFrame(const View& view) {
  return inSuperview(view, shown(view).bounds);
}

ShowingMotion::ShowingMotion(bool motion, double scale)
    : previous_(motionTime), previousScale_(motionScale) {
  // Inside a frame under way (a paint within renderChanges) the frame's time holds, so that what
  // is painted is what the changed boxes were worked out from.
  if (!motion) {
    motionTime.reset();
  } else if (!motionTime) {
    motionTime = MainQueue::main().now();
    motionScale = scale;
  }
}

ShowingMotion::~ShowingMotion() {
  motionTime = previous_;
  motionScale = previousScale_;
}

LeavingOut::LeavingOut(const View& view) : previous_(leftOut) {
  leftOut = &view;
}

LeavingOut::~LeavingOut() {
  leftOut = previous_;
}

Rect shadowReach(const View& view) {
  const Layer& l = view.layer();
  const double margin = 2 * l.shadowRadius + 1;
  return shown(view).bounds.insetBy(-margin - std::abs(l.shadowOffset.width),
                                    -margin - std::abs(l.shadowOffset.height));
}

Rect inSuperview(const View& child, const Rect& rect) {
  const ViewPresentation v = shown(child);
  const Rect cb = v.bounds;
  const Point c = v.center;
  const Rect centred = rect.offsetBy(-cb.minX() - cb.width() / 2, -cb.minY() - cb.height() / 2);
  return v.transform.apply(centred).offsetBy(c.x, c.y);
}

bool isLoneRectangleOrPicture(const View& view) {
  return view.subviews().empty() && !hasShadow(view) &&
         !(view.clipsToBounds() && view.layer().cornerRadius > 0) &&
         (typeid(view) == typeid(View) || dynamic_cast<const ImageView*>(&view));
}

Rect clipExtents(cairo_t* cr) {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

namespace {

// Cuts [lo, hi) where [holeMin, holeMax) reaches one end of it; false where it reaches neither.
bool cutBandEnd(double holeMin, double holeMax, double& lo, double& hi) {
  if (holeMin <= lo && holeMax > lo) {
    lo = std::min(hi, holeMax);
    return true;
  }
  if (holeMax >= hi && holeMin < hi) {
    hi = std::max(lo, holeMin);
    return true;
  }
  return false;
}

}  // namespace

std::optional<Rect> bandLeft(const Rect& extents, const Rect& hole) {
  double x0 = extents.minX();
  double y0 = extents.minY();
  double x1 = extents.maxX();
  double y1 = extents.maxY();
  bool band = false;
  if (hole.minX() <= x0 && hole.maxX() >= x1)
    band = cutBandEnd(hole.minY(), hole.maxY(), y0, y1);
  else if (hole.minY() <= y0 && hole.maxY() >= y1)
    band = cutBandEnd(hole.minX(), hole.maxX(), x0, x1);
  if (!band)
    return std::nullopt;
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

void clipOutside(cairo_t* cr, const Rect& hole) {
  const Rect extents = clipExtents(cr);
  if (const auto left = bandLeft(extents, hole)) {
    cairo_rectangle(cr, left->minX(), left->minY(), left->width(), left->height());
    cairo_clip(cr);
    return;
  }
  const Rect visible = extents.insetBy(-1, -1);
  cairo_rectangle(cr, visible.minX(), visible.minY(), visible.width(), visible.height());
  cairo_rectangle(cr, hole.minX(), hole.minY(), hole.width(), hole.height());
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Inset by 0.3 of the radius, which puts its corners a hundredth of the radius inside the arcs,
// and by a point more, past the arcs' partly covered edge pixels.
Rect insideRoundedCorners(const Rect& rect, double radius) {
  const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
  const double inset = r > 0 ? 0.3 * r + 1 : 0;
  return rect.insetBy(inset, inset);
}

PixelEdges wholePixelsOf(const Rect& rect, const cairo_matrix_t& m) {
  return {std::ceil(m.xx * rect.minX() + m.x0 - 1e-6), std::ceil(m.yy * rect.minY() + m.y0 - 1e-6),
          std::floor(m.xx * rect.maxX() + m.x0 + 1e-6),
          std::floor(m.yy * rect.maxY() + m.y0 + 1e-6)};
}

bool holdsAll(const cairo_region_t* region, int width, int height) {
  const cairo_rectangle_int_t whole{0, 0, width, height};
  return cairo_region_contains_rectangle(region, &whole) == CAIRO_REGION_OVERLAP_IN;
}

}  // namespace kit
