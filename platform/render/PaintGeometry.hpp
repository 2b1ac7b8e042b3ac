#pragma once
// What the renderer's parts share about where things are painted: whether a view shows at all,
// how far its shadow reaches, which device pixels a rectangle covers whole, Cairo's clip read
// back or narrowed around a hole, and a source painted at an alpha.

#include <cairo.h>

#include <cmath>
#include <optional>

#include "platform/ui/Color.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/View.hpp"

namespace kit {

// An alpha at or below this paints nothing anyone sees.
inline constexpr double kInvisibleAlpha = 0.001;

// The values `view` is painted with: its own, or, while a renderer that shows motion paints on
// this thread (ShowingMotion), its presentation at that frame's time on the main queue's clock,
// its centre moved by whole device pixels off its own (the offset rounded to the nearest pixel).
// Every part of the renderer reads a view's bounds, centre, transform, alpha and background
// through here, so that what is painted, what is fingerprinted and kept, and which boxes count
// as changed all follow the same values.
ViewPresentation shown(const View& view);
// The view's frame in its superview as painted: its shown bounds about its shown centre,
// through its shown transform.
Rect shownFrame(const View& view);

// While one lives, shown() answers the views' presentation at the main queue's time of its
// making, placed on the device pixels of `scale` pixels a point (when `motion`), or their own
// values (when not); the one before comes back after.
class ShowingMotion {
 public:
  ShowingMotion(bool motion, double scale);
  ~ShowingMotion();
  ShowingMotion(const ShowingMotion&) = delete;
  ShowingMotion& operator=(const ShowingMotion&) = delete;

 private:
  std::optional<double> previous_;
  double previousScale_ = 0;
};

// While one lives, shown() answers that `view` is clear (alpha 0), so that the renderer's parts
// paint, cover and measure the tree as if it were not there (the page beneath a moving view);
// the view left out before comes back after.
class LeavingOut {
 public:
  explicit LeavingOut(const View& view);
  ~LeavingOut();
  LeavingOut(const LeavingOut&) = delete;
  LeavingOut& operator=(const LeavingOut&) = delete;

 private:
  const View* previous_;
};

inline bool isVisibleColor(const std::optional<Color>& c) {
  return c && c->alpha > kInvisibleAlpha;
}

// Paints the source of `cr` through its clip at `alpha`.
inline void paintSourceAt(cairo_t* cr, double alpha) {
  if (alpha < 1)
    cairo_paint_with_alpha(cr, alpha);
  else
    cairo_paint(cr);
}

// Whether `view` is painted at all: not hidden, nor fully transparent.
inline bool showsAtAll(const View& view) {
  return !(view.isHidden() || shown(view).alpha <= kInvisibleAlpha);
}

inline bool hasShadow(const View& view) {
  const Layer& layer = view.layer();
  return layer.shadowOpacity > kInvisibleAlpha && isVisibleColor(layer.shadowColor);
}

// Everything a shadowed view paints is cut to this: its bounds grown by the blur's reach and the
// shadow's offset.
Rect shadowReach(const View& view);

// Where `view` may paint when nothing below it reaches further: its bounds, or its shadow's reach.
inline Rect boundsOrShadowReach(const View& view) {
  return hasShadow(view) ? shadowReach(view) : shown(view).bounds;
}

// `rect`, in `child`'s coordinates, in those of its superview: about its centre, through its
// transform.
Rect inSuperview(const View& child, const Rect& rect);

// No rotation, skew or flip between user space and the device.
inline bool isUpright(const cairo_matrix_t& m) {
  return m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
}

// Whether a subtree drawn with `m` can go through a raster of its own: an offset that is not
// finite, or far beyond any window, cannot be placed by whole pixels.
inline bool placeable(const cairo_matrix_t& m) {
  return std::isfinite(m.x0) && std::isfinite(m.y0) && std::abs(m.x0) <= 1e7 &&
         std::abs(m.y0) <= 1e7;
}

// Whether the device coordinates of a box all lie within a million pixels, where they convert
// to whole pixels safely.
inline bool withinDeviceRange(double x0, double y0, double x1, double y1) {
  return std::abs(x0) < 1e6 && std::abs(y0) < 1e6 && std::abs(x1) < 1e6 && std::abs(y1) < 1e6;
}

// A lone rectangle, or a picture that ImageSurfaces already keeps resampled: it costs no more to
// paint than to copy, so upright it is always painted directly, never through a layer of its own.
bool isLoneRectangleOrPicture(const View& view);

// The part of user space that is painted at all.
Rect clipExtents(cairo_t* cr);

// What is left of `extents` once `hole` takes a whole band off one side of it (the hole spans it
// across and reaches one end), when the hole does that; empty where the hole covers it all.
std::optional<Rect> bandLeft(const Rect& extents, const Rect& hole);

// Narrows the clip of `cr` to leave out `hole` (in user coordinates, on whole device pixels).
// Where the hole takes a whole band off one side of what is painted, what is left is one
// rectangle and the clip is that rectangle, so that clipExtents sees how little is left (a list
// running under an opaque tab bar is not painted there at all).
void clipOutside(cairo_t* cr, const Rect& hole);

// The part of `rect` that rounded corners of `radius` leave whole, on every pixel.
Rect insideRoundedCorners(const Rect& rect, double radius);

// The device pixels `rect` (in user space, mapped by the upright `m`) covers whole: its edges
// rounded inward to whole pixels.
struct PixelEdges {
  double x0;
  double y0;
  double x1;
  double y1;
};
PixelEdges wholePixelsOf(const Rect& rect, const cairo_matrix_t& m);

// Whether `region` holds every pixel of a `width` x `height` raster.
bool holdsAll(const cairo_region_t* region, int width, int height);

}  // namespace kit
