#include "platform/render/PictureLookAhead.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/ControlPainter.hpp"
#include "platform/render/CoverSearch.hpp"
#include "platform/render/ImageSurfaces.hpp"
#include "platform/render/PaintGeometry.hpp"

namespace kit {

namespace {

// `r` on the device, under the upright `m`.
Rect lookAheadOnDevice(const cairo_matrix_t& m, const Rect& r) {
  return Rect(m.xx * r.minX() + m.x0, m.yy * r.minY() + m.y0, m.xx * r.width(), m.yy * r.height());
}

// The edges of `clip` cut at `bounds` (on the device) rounded out to whole pixels, as Cairo
// reports a clip a view sets.
PixelEdges clipAtBoundsPixels(const Rect& clip, const Rect& bounds) {
  return {std::max(clip.minX(), std::floor(bounds.minX())),
          std::max(clip.minY(), std::floor(bounds.minY())),
          std::min(clip.maxX(), std::ceil(bounds.maxX())),
          std::min(clip.maxY(), std::ceil(bounds.maxY()))};
}

// `clip` (whole device pixels) less `hole` (device pixels), as Cairo reports it: narrowed to what
// is left when that is a band of it, rounded out to whole pixels.
Rect clipLessHole(const Rect& clip, const std::optional<Rect>& hole) {
  const auto band = hole ? bandLeft(clip, *hole) : std::nullopt;
  if (!band)
    return clip;
  const double x0 = std::floor(band->minX());
  const double y0 = std::floor(band->minY());
  return Rect(x0, y0, std::ceil(band->maxX()) - x0, std::ceil(band->maxY()) - y0);
}

// What of `clip` (whole device pixels) shows around `hole` (a cover, on whole device pixels),
// into `parts`, as Cairo bands the clip that cuts the hole out: the rows above the hole, those
// beside it (left, then right), the rows below it. Just the clip where there is no hole, it misses
// the clip, or either does not lie on whole pixels; none where it covers the clip.
std::size_t partsShownAround(const Rect& clip,
                             const std::optional<Rect>& hole,
                             std::array<Rect, 4>& parts) {
  parts[0] = clip;
  if (!hole)
    return 1;
  double edges[8] = {clip.minX(),  clip.minY(),  clip.maxX(),  clip.maxY(),
                     hole->minX(), hole->minY(), hole->maxX(), hole->maxY()};
  for (double& edge : edges) {
    const double whole = std::round(edge);
    if (std::abs(edge - whole) >= 1e-6)
      return 1;
    edge = whole;
  }
  const auto [x0, y0, x1, y1, holeX0, holeY0, holeX1, holeY1] = edges;
  const double hx0 = std::max(x0, holeX0);
  const double hy0 = std::max(y0, holeY0);
  const double hx1 = std::min(x1, holeX1);
  const double hy1 = std::min(y1, holeY1);
  if (!(hx1 > hx0 && hy1 > hy0))
    return 1;
  std::size_t count = 0;
  const auto add = [&](double left, double top, double right, double bottom) {
    if (right > left && bottom > top)
      parts[count++] = Rect(left, top, right - left, bottom - top);
  };
  add(x0, y0, x1, hy0);
  add(x0, hy0, hx0, hy1);
  add(hx1, hy0, x1, hy1);
  add(x0, hy1, x1, y1);
  return count;
}

}  // namespace

void PictureLookAhead::prepare(cairo_t* cr, View& root) {
  if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE)
    return;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (!isUpright(m))
    return;
  pictures_.clear();
  find(root, m, CairoGraphicsContext::deviceClipExtents(cr), std::nullopt, std::nullopt, true);
  // One picture is resampled as soon by the main thread as by a worker it would wait for (and
  // one the main thread reaches while a worker draws it is drawn twice): the pool is given the
  // pictures only when two or more need resampling; a lone one is drawn by the main thread as it
  // reaches it, the same way (a partly covered one is one piece all the same, drawn only where it
  // shows). The last are asked for first: the main thread draws those it reaches before a worker
  // has started on them itself, and meets the workers about the middle.
  if (pictures_.size() >= 2) {
    std::size_t asked = 0;
    for (auto p = pictures_.rbegin(); p != pictures_.rend(); ++p)
      asked +=
          CairoGraphicsContext::prepareImage(p->image, p->rect, p->toDevice, p->clip,
                                             std::span<const Rect>(p->shown.data(), p->shownCount));
    if (asked >= 2)
      ImageSurfaces::startPrepared();
  }
  pictures_.clear();
}

void PictureLookAhead::find(View& view,
                            cairo_matrix_t m,
                            Rect clip,
                            std::optional<Rect> hole,
                            std::optional<Rect> cover,
                            bool isRoot) {
  if (!showsAtAll(view))
    return;
  const Rect b = shown(view).bounds;
  if (!isRoot) {
    if (!shown(view).transform.isIdentity())
      return;
    // As the renderer places it, step by step, so that the same arithmetic gives the same matrix.
    const Point c = shown(view).center;
    cairo_matrix_translate(&m, c.x, c.y);
    cairo_matrix_translate(&m, -b.width() / 2 - b.minX(), -b.height() / 2 - b.minY());
  }
  const Rect bounds = lookAheadOnDevice(m, b);
  // Outside what is painted, a view whose ink stays within its bounds or its shadow's reach is
  // passed over with its subtree, as the renderer does.
  if (!lookAheadOnDevice(m, boundsOrShadowReach(view)).intersects(clip) &&
      (hasShadow(view) || view.clipsToBounds() || view.subviews().empty())) {
    return;
  }
  if (const ViewLayer* layer = layers_.withPixels(view);
      layer && facts_.fingerprintOf(view) == layer->fingerprint) {
    return;
  }
  // A later sibling's cover cuts what a view seen before is painted in; one seen for the first
  // time is painted whole, into a layer of its own. The clip is narrowed where the cover takes a
  // band off it as far down as views seen before. A picture below is resampled only outside the
  // cover where every view down to it is painted directly under it: one seen changed since its
  // layer was made (an unchanged one may be painted into its layer now), or a lone rectangle or
  // picture, which never has a layer.
  const ViewLayer* kept = layers_.find(view);
  if (!kept)
    hole.reset();
  if (cover && !isLoneRectangleOrPicture(view) &&
      (!kept || facts_.fingerprintOf(view) == kept->fingerprint)) {
    cover.reset();
  }
  clip = clipLessHole(clip, hole);
  // A shadowed view is painted whole (through a layer of its own), as far as its shadow reaches.
  if (hasShadow(view)) {
    clip = lookAheadOnDevice(m, shadowReach(view));
    hole.reset();
    cover.reset();
  }
  if (view.clipsToBounds()) {
    const PixelEdges cut = clipAtBoundsPixels(clip, bounds);
    if (cut.x1 <= cut.x0 || cut.y1 <= cut.y0)
      return;
    clip = clipLessHole(Rect(cut.x0, cut.y0, cut.x1 - cut.x0, cut.y1 - cut.y0), hole);
  }
  if (const auto* imageView = dynamic_cast<const ImageView*>(&view))
    addPictureOf(*imageView, m, clip, hole, cover, bounds);
  findInSubviews(view, m, clip, hole, cover);
}

void PictureLookAhead::addPictureOf(const ImageView& imageView,
                                    const cairo_matrix_t& m,
                                    const Rect& clip,
                                    const std::optional<Rect>& hole,
                                    const std::optional<Rect>& cover,
                                    const Rect& bounds) {
  auto image = imageView.displayedImage();
  if (!image || (imageView.templateTint() &&
                 image->renderingMode() == Image::RenderingMode::alwaysTemplate)) {
    return;
  }
  const Rect b = shown(imageView).bounds;
  const Rect rect = ControlPainter::imageRect(imageView.contentMode(), image->size(), b);
  // A picture past the bounds of a view that does not clip is cut at them all the same (see
  // ControlPainter::paintContent), on whole pixels as Cairo reports the clip.
  Rect pictureClip = clip;
  if (!imageView.clipsToBounds() && !imageView.paintsBeyondBounds() && !b.contains(rect)) {
    const PixelEdges cut = clipAtBoundsPixels(clip, bounds);
    pictureClip = clipLessHole(
        Rect(cut.x0, cut.y0, std::max(0.0, cut.x1 - cut.x0), std::max(0.0, cut.y1 - cut.y0)), hole);
  }
  // Where the cover over it leaves more than a band of the clip (a corner or the middle of it
  // covered), or a band the clip was not narrowed to, the picture is resampled only in the
  // rectangles that show.
  if (!pictureClip.isEmpty()) {
    Picture picture{std::move(image), rect, m, pictureClip, {}, 0};
    picture.shownCount = partsShownAround(pictureClip, cover, picture.shown);
    pictures_.push_back(std::move(picture));
  }
}

void PictureLookAhead::findInSubviews(View& view,
                                      const cairo_matrix_t& m,
                                      const Rect& clip,
                                      const std::optional<Rect>& hole,
                                      const std::optional<Rect>& cover) {
  const auto& children = view.subviews();
  if (children.size() < 2 || children.size() > CoverSearch::kMaxSiblings) {
    for (const auto& child : children)
      find(*child, m, clip, hole, cover, false);
    return;
  }
  // Which are covered is found first; the subviews are then walked in the order they are
  // painted. The scratch is kept from frame to frame, one for each depth of the walk.
  if (depth_ == coverScratch_.size())
    coverScratch_.emplace_back();
  auto& [covers, covered] = coverScratch_[depth_];
  CoverSearch::markCovered(children, covers, covered);
  // One partly covered is painted outside the largest cover over it (or, when it does not clip,
  // one that leaves a band of the clip), as the renderer cuts it; within a clip the cover leaves
  // a band of, here or where a view below clips to its bounds (a card's edge past the card over
  // it), only that band is looked into.
  const auto largest = CoverSearch::largestCovers(children, m);
  ++depth_;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (coverScratch_[depth_ - 1].second[i])
      continue;
    View& child = *children[i];
    std::optional<Rect> over = CoverSearch::largestOverlap(largest, i, shownFrame(child));
    for (std::size_t j = i + 1; !over && !child.clipsToBounds() && j < children.size(); ++j) {
      if (largest[j] && bandLeft(clip, lookAheadOnDevice(m, *largest[j])))
        over = largest[j];
    }
    if (!over) {
      find(child, m, clip, hole, cover, false);
      continue;
    }
    const Rect onDevice = lookAheadOnDevice(m, *over);
    find(child, m, clip, onDevice, onDevice, false);
  }
  --depth_;
}

}  // namespace kit
