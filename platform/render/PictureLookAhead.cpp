#include "platform/render/PictureLookAhead.hpp"

#include <algorithm>
#include <cmath>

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

}  // namespace

void PictureLookAhead::prepare(cairo_t* cr, View& root) {
  if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE)
    return;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (!isUpright(m))
    return;
  pictures_.clear();
  find(root, m, CairoGraphicsContext::deviceClipExtents(cr), true);
  // One picture is resampled as soon by the main thread as by a worker it would wait for. The
  // last are asked for first: the main thread draws those it reaches before a worker has started
  // on them itself, and meets the workers about the middle.
  if (pictures_.size() >= 2) {
    for (auto p = pictures_.rbegin(); p != pictures_.rend(); ++p)
      CairoGraphicsContext::prepareImage(p->image, p->rect, p->toDevice, p->clip);
    ImageSurfaces::startPrepared();
  }
  pictures_.clear();
}

void PictureLookAhead::find(View& view, cairo_matrix_t m, Rect clip, bool isRoot) {
  if (!showsAtAll(view))
    return;
  const Rect b = view.bounds();
  if (!isRoot) {
    if (!view.transform().isIdentity())
      return;
    // As the renderer places it, step by step, so that the same arithmetic gives the same matrix.
    const Point c = view.center();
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
  // A shadowed view is painted whole (through a layer of its own), as far as its shadow reaches.
  if (hasShadow(view))
    clip = lookAheadOnDevice(m, shadowReach(view));
  if (view.clipsToBounds()) {
    const PixelEdges cut = clipAtBoundsPixels(clip, bounds);
    if (cut.x1 <= cut.x0 || cut.y1 <= cut.y0)
      return;
    clip = Rect(cut.x0, cut.y0, cut.x1 - cut.x0, cut.y1 - cut.y0);
  }
  if (const auto* imageView = dynamic_cast<const ImageView*>(&view))
    addPictureOf(*imageView, m, clip, bounds);
  findInSubviews(view, m, clip);
}

void PictureLookAhead::addPictureOf(const ImageView& imageView,
                                    const cairo_matrix_t& m,
                                    const Rect& clip,
                                    const Rect& bounds) {
  auto image = imageView.displayedImage();
  if (!image || (imageView.templateTint() &&
                 image->renderingMode() == Image::RenderingMode::alwaysTemplate)) {
    return;
  }
  const Rect b = imageView.bounds();
  const Rect rect = ControlPainter::imageRect(imageView.contentMode(), image->size(), b);
  // A picture past the bounds of a view that does not clip is cut at them all the same (see
  // ControlPainter::paintContent), on whole pixels as Cairo reports the clip.
  Rect pictureClip = clip;
  if (!imageView.clipsToBounds() && !imageView.paintsBeyondBounds() && !b.contains(rect)) {
    const PixelEdges cut = clipAtBoundsPixels(clip, bounds);
    pictureClip =
        Rect(cut.x0, cut.y0, std::max(0.0, cut.x1 - cut.x0), std::max(0.0, cut.y1 - cut.y0));
  }
  if (!pictureClip.isEmpty())
    pictures_.push_back(Picture{std::move(image), rect, m, pictureClip});
}

void PictureLookAhead::findInSubviews(View& view, const cairo_matrix_t& m, const Rect& clip) {
  const auto& children = view.subviews();
  if (children.size() < 2 || children.size() > CoverSearch::kMaxSiblings) {
    for (const auto& child : children)
      find(*child, m, clip, false);
    return;
  }
  // Which are covered is found first; the subviews are then walked in the order they are
  // painted. The scratch is kept from frame to frame, one for each depth of the walk.
  if (depth_ == coverScratch_.size())
    coverScratch_.emplace_back();
  auto& [covers, covered] = coverScratch_[depth_];
  CoverSearch::markCovered(children, covers, covered);
  ++depth_;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!coverScratch_[depth_ - 1].second[i])
      find(*children[i], m, clip, false);
  }
  --depth_;
}

}  // namespace kit
