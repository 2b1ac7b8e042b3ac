#include "platform/render/Renderer.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/ControlPainter.hpp"
#include "platform/render/CoverSearch.hpp"
#include "platform/render/ShadowPainter.hpp"
#include "platform/render/ViewPainter.hpp"
#include "platform/render/ImageSurfaces.hpp"
#include "platform/render/PaintGeometry.hpp"
#include "platform/render/RasterMemory.hpp"
#include "platform/render/ShadowBlur.hpp"
#include "platform/render/TurnedLayer.hpp"
#include "platform/render/Vectorized.hpp"
#include "platform/ui/DrawingFingerprint.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

std::pair<int, int> Renderer::framePixelSize(const View& view, double scale) {
  const Rect b = view.bounds();
  return {static_cast<int>(std::ceil(b.width() * scale)),
          static_cast<int>(std::ceil(b.height() * scale))};
}

void Renderer::prepareFrames(const View& view, double scale, int count) {
  const auto prepare = [](int width, int height, int blocks) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride > 0 && height > 0) {
      prepareRasterBlocks(
          mappedBytesFor(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height)),
          blocks);
    }
  };
  const auto [width, height] = framePixelSize(view, scale);
  prepare(width, height, count);
  // The keyboard's raster (see KeyboardLayer), a row taller where its frame falls within a pixel:
  // the first frame with the keyboard had mapped its memory and made a huge page of it on the
  // painting thread, 4.5-5 ms of that frame.
  const Rect keyboard = Keyboard::shownFrame();
  prepare(static_cast<int>(std::ceil(keyboard.width() * scale)),
          static_cast<int>(std::ceil(keyboard.height() * scale)) + 1, 1);
  // And the memory pictures are resampled ahead in.
  ImageSurfaces::prepareMemory();
}

Surface Renderer::newFrame(const View& view) {
  const auto [width, height] = framePixelSize(view, scale_);
  return Surface::adopting(pool_.take(std::max(width, 1), std::max(height, 1)).release(), scale_);
}

void Renderer::render(View& view, std::unique_ptr<Surface>& frame) {
  const auto [width, height] = framePixelSize(view, scale_);
  if (!frame || frame->pixelWidth() != std::max(width, 1) ||
      frame->pixelHeight() != std::max(height, 1)) {
    frame = std::make_unique<Surface>(newFrame(view));
    paintFrame(view, *frame, false);  // new memory is blank
  } else {
    paintFrame(view, *frame, true);
  }
}

void Renderer::paintFrame(View& view, Surface& frame, bool clearFirst) {
  const Rect b = view.bounds();
  cairo_t* cr = cairo_create(frame.cairo());
  // What an opaque view covers whole is written anew, whatever was there.
  if (clearFirst && (reference_ || !paintsEveryPixel(view, scale_))) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  cairo_scale(cr, scale_, scale_);
  cairo_translate(cr, -b.minX(), -b.minY());
  paint(cr, view);
  cairo_destroy(cr);
  cairo_surface_flush(frame.cairo());
}

std::optional<std::uint64_t> Renderer::frameFingerprint(View& view) {
  facts_.forgetFingerprints();
  auto print = facts_.fingerprintOf(view);
  facts_.forgetFingerprints();
  if (!print)
    return std::nullopt;
  DrawingFingerprint f;
  f.add(*print);
  const bool keyboard = dynamic_cast<Window*>(&view) && Keyboard::isVisible();
  f.add(keyboard);
  if (keyboard)
    f.add(Keyboard::shownFrame());
  return f.value();
}

Surface Renderer::render(View& view) {
  const auto [width, height] = framePixelSize(view, scale_);
  Surface surface(width, height, scale_);
  paintFrame(view, surface, false);
  return surface;
}

void Renderer::paint(cairo_t* cr, View& view) {
  painted_ = 0;
  ++frame_;
  pool_.setFrame(frame_);
  facts_.forgetFingerprints();
  if (!reference_)
    picturesAhead_.prepare(cr, view);
  paintView(cr, view, true);
  if (dynamic_cast<Window*>(&view) && Keyboard::isVisible())
    keyboard_.paint(cr);
  else
    keyboard_.release();
  facts_.forgetFingerprints();
  ImageSurfaces::finishPrepared();
  layers_.trim();
}

void Renderer::paintView(cairo_t* cr, View& view, bool isRoot) {
  if (view.isHidden() || view.alpha() <= kInvisibleAlpha)
    return;
  const Rect b = view.bounds();
  cairo_save(cr);
  if (!isRoot) {
    const Point c = view.center();
    cairo_translate(cr, c.x, c.y);
    const AffineTransform t = view.transform();
    if (!t.isIdentity()) {
      cairo_matrix_t m;
      cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
      cairo_transform(cr, &m);
    }
    cairo_translate(cr, -b.width() / 2 - b.minX(), -b.height() / 2 - b.minY());
  }
  // A view outside what is painted is skipped with its subtree, unless what is below it may
  // reach into what is painted: a view that clips, or has nothing below it, paints within its
  // bounds and its shadow; another one as far as its ink is known to go. (A list's cells below
  // the screen, each with a shadow to blur, are skipped whole.)
  if (const Rect shown = clipExtents(cr);
      !reference_ && !(hasShadow(view) ? shadowReach(view) : b).intersects(shown)) {
    const bool staysInside = view.clipsToBounds() || view.subviews().empty();
    std::optional<Rect> ink;
    if (!staysInside)
      ink = facts_.inkOf(view);
    if (staysInside || (ink && !ink->intersects(shown))) {
      cairo_restore(cr);
      return;
    }
  }
  ++painted_;
  if (reference_ ? paintThroughFreshRaster(cr, view) : paintFromLayer(cr, view)) {
    cairo_restore(cr);
    return;
  }
  const bool translucent = view.alpha() < 1;
  if (translucent) {
    // The group takes the clip's size; where the subtree is known to paint less, the clip is
    // narrowed to that, with two pixels to spare so that no painted pixel is partly cut.
    if (const auto ink = reference_ ? std::nullopt : facts_.inkOf(view)) {
      double mx = 2;
      double my = 0;
      cairo_device_to_user_distance(cr, &mx, &my);
      double nx = 0;
      double ny = 2;
      cairo_device_to_user_distance(cr, &nx, &ny);
      const double spare = std::max(std::hypot(mx, my), std::hypot(nx, ny));
      const Rect r = ink->insetBy(-spare, -spare);
      cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
      cairo_clip(cr);
    }
    cairo_push_group(cr);
  }
  paintSubtree(cr, view);
  if (translucent) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, view.alpha());
  }
  cairo_restore(cr);
}

void Renderer::paintSubtree(cairo_t* cr, View& view) {
  if (hasShadow(view))
    shadows_.paint(cr, view, viewPainter_);
  else
    viewPainter_.paint(cr, view);
}

bool Renderer::showsOnlyKeptLayers(View& view) {
  if (layerDepth_ > 0)
    return false;
  std::size_t budget = kMaxKeptLayersShownDirectly;
  return showsOnlyKeptLayers(view, budget);
}

bool Renderer::showsOnlyKeptLayers(View& view, std::size_t& budget) {
  if (hasShadow(view) || view.layer().borderWidth > 0 || !ControlPainter::paintsNoContent(view) ||
      facts_.drawsItself(view)) {
    return false;
  }
  for (const auto& child : view.subviews()) {
    if (child->isHidden() || child->alpha() <= kInvisibleAlpha)
      continue;
    if (const ViewLayer* layer = layers_.withPixels(*child);
        layer && layer->fingerprint == facts_.fingerprintOf(*child)) {
      if (budget == 0)
        return false;
      --budget;
      continue;
    }
    // A plain container between them (a navigation controller's view) or a plain backdrop (a
    // dimming view) is painted directly too.
    if (child->alpha() < 1 || !child->transform().isIdentity() ||
        !showsOnlyKeptLayers(*child, budget)) {
      return false;
    }
  }
  return true;
}

bool Renderer::shadowWhollyInClip(cairo_t* cr, View& view) {
  // What paintShadowed paints, inside one clip rectangle.
  const Rect reach = shadowReach(view);
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  bool inside = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1;
  if (inside) {
    const cairo_rectangle_t& r = clip->rectangles[0];
    inside = r.x <= reach.minX() && r.y <= reach.minY() && r.x + r.width >= reach.maxX() &&
             r.y + r.height >= reach.maxY();
  }
  cairo_rectangle_list_destroy(clip);
  return inside;
}

bool Renderer::paintFromLayer(cairo_t* cr, View& view) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (!placeable(m))
    return false;
  // Upright: no rotation, skew or flip between the view and the device; its layer is painted at
  // this scale and phase and copied by whole pixels. Otherwise it is painted upright at the
  // renderer's scale and resampled by the transform, as the phone composites a moved layer.
  const bool upright = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
  // Upright, a subtree painted into its ancestor's layer is painted directly: its own layer
  // would only be copied into that one and kept beside it. (It is remembered as seen, below.) A
  // shadowed one that a clip cuts still goes through its own, so that its shadow is blurred from
  // the whole of it, not from what the clip lets through.
  const bool sharesAncestorLayer =
      upright && layerDepth_ > 0 && (!hasShadow(view) || shadowWhollyInClip(cr, view));
  // So does a big shadowed one, its raster let go once copied: painted directly, it would be
  // painted through a group of that size, memory fresh from the system every time it is that
  // big (a page fault every 4 kB, or a huge page cleared: 1.5 to 4 ms for a card of a few
  // megabytes here), where a raster comes from the pool or the blocks made ready ahead.
  const bool bigShadow = sharesAncestorLayer && hasShadow(view) && [&] {
    const Rect reach = shadowReach(view);
    return mappedBytesFor(
               static_cast<std::size_t>(reach.width() * m.xx * reach.height() * m.yy * 4)) > 0;
  }();
  const bool inAncestorLayer = sharesAncestorLayer && !bigShadow;
  // A lone rectangle, or a picture that ImageSurfaces already keeps resampled, costs no more to
  // paint than to copy; where there is no transform to resample through, it is painted.
  const bool plain = view.subviews().empty() && !hasShadow(view) &&
                     !(view.clipsToBounds() && view.layer().cornerRadius > 0) &&
                     (typeid(view) == typeid(View) || dynamic_cast<ImageView*>(&view));
  const auto print = upright && plain ? std::nullopt : facts_.fingerprintOf(view);
  if (!print) {
    layers_.forget(view);
    return false;
  }
  auto [entry, added] = layers_.layerOf(view);
  ViewLayer* layer = &entry;
  const double scaleX = upright ? m.xx : scale_;
  const double scaleY = upright ? m.yy : scale_;
  const double phaseX = upright ? m.x0 - std::floor(m.x0) : 0;
  const double phaseY = upright ? m.y0 - std::floor(m.y0) : 0;
  // Only a view whose place on the screen is known may keep just its part on screen; where that
  // is, and what the screen shows of it, is part of its placement. Both are in screen pixels.
  const bool onScreen = upright && !hasShadow(view) && screenOffset_.has_value();
  const double offsetX = onScreen ? screenOffset_->first : 0;
  const double offsetY = onScreen ? screenOffset_->second : 0;
  const double originX = upright ? std::floor(m.x0) : 0;
  const double originY = upright ? std::floor(m.y0) : 0;
  std::optional<Rect> shownNow;
  // What is painted at all, in the target's pixels.
  const auto shown = [&] {
    if (!shownNow) {
      cairo_save(cr);
      cairo_identity_matrix(cr);
      shownNow = clipExtents(cr);
      cairo_restore(cr);
    }
    return *shownNow;
  };
  const bool samePlacement =
      layer->scaleX == scaleX && layer->scaleY == scaleY && layer->phaseX == phaseX &&
      layer->phaseY == phaseY &&
      (!layer->partial ||
       (onScreen && layer->originX == offsetX + originX && layer->originY == offsetY + originY &&
        layer->shown == shown().offsetBy(offsetX, offsetY)));
  const auto recordPlacement = [&] {
    layer->partial = onScreen;
    layer->originX = offsetX + originX;
    layer->originY = offsetY + originY;
    if (onScreen)
      layer->shown = shown().offsetBy(offsetX, offsetY);
  };
  // Seen anew or changed: its raster goes, and what it shows and where is remembered, so that it
  // is kept once it is seen again as it is now.
  const auto restart = [&] {
    layers_.dropPixels(*layer);
    layer->fingerprint = *print;
    layer->scaleX = scaleX;
    layer->scaleY = scaleY;
    layer->phaseX = phaseX;
    layer->phaseY = phaseY;
    if (layer->partial)
      recordPlacement();
    layer->unkept = false;
  };
  if (inAncestorLayer) {
    // Seen, so that once painted on its own it is painted directly while it changes; a raster
    // kept from before stays for as long as it shows the same, and is copied into the
    // ancestor's layer in place of painting the subtree again.
    if (added || layer->fingerprint != *print || !samePlacement) {
      restart();
      layer->lastFrame = frame_;
      return false;
    }
    if (!layer->surface)
      return false;
  }
  const bool unchanged = !added && layer->lastFrame != 0 && layer->fingerprint == *print;
  layer->lastFrame = frame_;
  if (!unchanged || !samePlacement) {
    restart();
    // Upright, a subtree seen for the first time is painted into its layer at once, so that the
    // next frame only copies it; one seen changed, or moved by a fraction of a pixel, is painted
    // directly, and its layer is made when it is seen again as it was. A shadow is always painted
    // whole through its layer: blurring only what is on screen would darken a half-visible
    // view's shadow along the screen's edge.
    if (upright && !hasShadow(view) && !added)
      return false;
  }
  if (layer->unkept)
    return false;
  if (!layer->surface) {
    if (showsOnlyKeptLayers(view))
      return false;
    const auto ink = facts_.inkOf(view);
    if (!ink) {
      layer->unkept = true;
      return false;
    }
    const double x0 = scaleX * ink->minX() + phaseX;
    const double y0 = scaleY * ink->minY() + phaseY;
    const double x1 = scaleX * ink->maxX() + phaseX;
    const double y1 = scaleY * ink->maxY() + phaseY;
    if (!(std::abs(x0) < 1e6 && std::abs(y0) < 1e6 && std::abs(x1) < 1e6 && std::abs(y1) < 1e6))
      return false;
    int left = static_cast<int>(std::floor(x0));
    int top = static_cast<int>(std::floor(y0));
    int width = static_cast<int>(std::ceil(x1)) - left;
    int height = static_cast<int>(std::ceil(y1)) - top;
    if (width <= 0 || height <= 0)
      return true;  // nothing to paint
    // Upright, a big subtree partly outside what is painted (a list's content, a page beside
    // the one shown, a deck running below the screen) is not kept whole, as that would paint
    // what is not seen. Painted onto the screen, its part on screen is kept, for as long as it
    // stays where it is; inside another layer, its parts on screen are kept instead. A small one
    // (a row at the list's edge) is kept whole, and so is a shadowed view, as above.
    bool partial = false;
    if (upright && !hasShadow(view)) {
      const Rect screen = shown();
      const bool whollyShown = originX + left >= screen.minX() - 1 &&
                               originY + top >= screen.minY() - 1 &&
                               originX + left + width <= screen.maxX() + 1 &&
                               originY + top + height <= screen.maxY() + 1;
      if (!whollyShown &&
          static_cast<double>(width) * height > screen.width() * screen.height() / 4) {
        if (!onScreen)
          return false;
        const int shownLeft = std::max(left, static_cast<int>(std::floor(screen.minX() - originX)));
        const int shownTop = std::max(top, static_cast<int>(std::floor(screen.minY() - originY)));
        const int shownRight =
            std::min(left + width, static_cast<int>(std::ceil(screen.maxX() - originX)));
        const int shownBottom =
            std::min(top + height, static_cast<int>(std::ceil(screen.maxY() - originY)));
        if (shownRight <= shownLeft || shownBottom <= shownTop)
          return true;  // nothing on screen
        left = shownLeft;
        top = shownTop;
        width = shownRight - shownLeft;
        height = shownBottom - shownTop;
        partial = true;
      }
    }
    if (static_cast<long>(width) * height > kMaxLayerPixels) {
      layer->unkept = true;
      return false;
    }
    cairo_matrix_t lm;
    cairo_matrix_init(&lm, scaleX, 0, 0, scaleY, phaseX - left, phaseY - top);
    // What the view's opaque background or picture, or those of the views it holds, cover on
    // whole pixels is written whatever was there; reused memory need not be blanked there (a
    // screen's raster takes a few tenths of a millisecond, a grid's cell a tenth). One covered
    // whole is opaque; a shadowed one never is, as its shadow goes beneath what is painted.
    const CairoRegionPtr covered = CoverSearch::coveredPixels(view, lm, width, height);
    const bool opaque = !hasShadow(view) && holdsAll(covered.get(), width, height);
    CairoSurfacePtr surface = pool_.take(width, height, !opaque, covered.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
      return false;
    cairo_t* lc = cairo_create(surface.get());
    cairo_set_matrix(lc, &lm);
    const ImageSurfaces::KeptPainting kept;
    std::optional<LayerCache::Painting> painting(std::in_place, layers_, view, *layer);
    ++layerDepth_;
    const auto outerOffset = screenOffset_;
    if (onScreen)
      screenOffset_ = std::pair{offsetX + originX + left, offsetY + originY + top};
    else
      screenOffset_.reset();
    // Painted on the blank raster, a shadowed view's coverage is the raster's own: the box
    // its reading found opaque stays so.
    const bool shadowedOnBlank =
        hasShadow(view) && shadows_.paintOnBlank(lc, view, viewPainter_);
    layer->opaqueBox = shadowedOnBlank ? shadows_.opaqueCoverage() : PixelBox{};
    if (!shadowedOnBlank)
      paintSubtree(lc, view);
    screenOffset_ = outerOffset;
    --layerDepth_;
    painting.reset();
    cairo_destroy(lc);
    cairo_surface_flush(surface.get());
    layers_.keep(*layer, std::move(surface));
    layer->left = left;
    layer->top = top;
    layer->opaque = opaque;
    if (partial)
      recordPlacement();
    else
      layer->partial = false;
    ++layersPainted_;
  }
  cairo_save(cr);
  if (upright) {
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, layer->surface.get(), std::floor(m.x0) + layer->left,
                             std::floor(m.y0) + layer->top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // Over what is below, an opaque raster gives its own pixels: they are copied rather than
    // blended (a third less work for a screen's layer), and nothing past the raster is touched.
    // So does a raster's box known to be opaque; the rest of it is blended.
    const double x = std::floor(m.x0) + layer->left;
    const double y = std::floor(m.y0) + layer->top;
    const PixelBox& box = layer->opaqueBox;
    if (layer->opaque && view.alpha() >= 1) {
      cairo_rectangle(cr, x, y, cairo_image_surface_get_width(layer->surface.get()),
                      cairo_image_surface_get_height(layer->surface.get()));
      cairo_clip(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    } else if (view.alpha() >= 1 && box.right > box.left && box.bottom > box.top) {
      const Rect opaque(x + box.left, y + box.top, box.right - box.left, box.bottom - box.top);
      cairo_save(cr);
      cairo_rectangle(cr, opaque.minX(), opaque.minY(), opaque.width(), opaque.height());
      cairo_clip(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_paint(cr);
      cairo_restore(cr);
      clipOutside(cr, opaque);
    }
  } else {
    cairo_scale(cr, 1 / scale_, 1 / scale_);
    cairo_translate(cr, layer->left, layer->top);
    cairo_matrix_t layerToDevice;
    cairo_get_matrix(cr, &layerToDevice);
    // Done here where the target allows it; cairo resamples the same way, more slowly.
    if (compositeTurnedLayer(cr, layer->surface.get(), layerToDevice, view.alpha())) {
      cairo_restore(cr);
      ++layersComposited_;
      return true;
    }
    cairo_set_source_surface(cr, layer->surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  }
  if (view.alpha() < 1)
    cairo_paint_with_alpha(cr, view.alpha());
  else
    cairo_paint(cr);
  cairo_restore(cr);
  ++layersComposited_;
  if (bigShadow)
    layers_.dropPixels(*layer);
  return true;
}

bool Renderer::paintThroughFreshRaster(cairo_t* cr, View& view) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (!placeable(m))
    return false;
  const bool upright = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
  if (upright && !hasShadow(view))
    return false;
  // What paintFromLayer paints directly, whatever is kept, is painted directly here too.
  if (!facts_.fingerprintOf(view))
    return false;
  const auto ink = facts_.inkOf(view);
  if (!ink)
    return false;
  const double scaleX = upright ? m.xx : scale_;
  const double scaleY = upright ? m.yy : scale_;
  const double phaseX = upright ? m.x0 - std::floor(m.x0) : 0;
  const double phaseY = upright ? m.y0 - std::floor(m.y0) : 0;
  const double x0 = scaleX * ink->minX() + phaseX;
  const double y0 = scaleY * ink->minY() + phaseY;
  const double x1 = scaleX * ink->maxX() + phaseX;
  const double y1 = scaleY * ink->maxY() + phaseY;
  if (!(std::abs(x0) < 1e6 && std::abs(y0) < 1e6 && std::abs(x1) < 1e6 && std::abs(y1) < 1e6))
    return false;
  const int left = static_cast<int>(std::floor(x0));
  const int top = static_cast<int>(std::floor(y0));
  const int width = static_cast<int>(std::ceil(x1)) - left;
  const int height = static_cast<int>(std::ceil(y1)) - top;
  if (width <= 0 || height <= 0)
    return true;
  if (static_cast<long>(width) * height > kMaxLayerPixels)
    return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* lc = cairo_create(surface);
  cairo_matrix_t lm;
  cairo_matrix_init(&lm, scaleX, 0, 0, scaleY, phaseX - left, phaseY - top);
  cairo_set_matrix(lc, &lm);
  paintSubtree(lc, view);
  cairo_destroy(lc);
  cairo_surface_flush(surface);
  cairo_save(cr);
  if (upright) {
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface, std::floor(m.x0) + left, std::floor(m.y0) + top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  } else {
    cairo_scale(cr, 1 / scale_, 1 / scale_);
    cairo_translate(cr, left, top);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  }
  if (view.alpha() < 1)
    cairo_paint_with_alpha(cr, view.alpha());
  else
    cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
  return true;
}

bool Renderer::paintsEveryPixel(View& root, double scale) {
  if (root.isHidden() || root.alpha() < 1)
    return false;
  const Rect b = root.bounds();
  const auto [width, height] = framePixelSize(root, scale);
  cairo_matrix_t toPixels;
  cairo_matrix_init(&toPixels, scale, 0, 0, scale, -scale * b.minX(), -scale * b.minY());
  const CairoRegionPtr covered = CoverSearch::coveredPixels(root, toPixels, width, height);
  return holdsAll(covered.get(), width, height);
}

void Renderer::paintChildren(cairo_t* cr, const std::vector<std::shared_ptr<View>>& children) {
  // A subview is not painted where a later sibling covers it with an opaque background (a pile of
  // cards, a page over another, a list over the deck it takes turns with). Where that cover
  // falls, on whole device pixels, is cut out of the clip; only the largest cover of each
  // subview is used, and a subview all of whose ink that cover hides is not painted at all.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const bool upright = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
  if (reference_ || !upright || children.size() < 2 ||
      children.size() > CoverSearch::kMaxSiblings) {
    for (const auto& child : children)
      paintView(cr, *child, false);
    return;
  }
  const auto covers = CoverSearch::largestCovers(children, m);
  std::optional<Rect> shown;
  for (std::size_t i = 0; i < children.size(); ++i) {
    View& child = *children[i];
    const Rect frame = child.frame();
    std::optional<Rect> hole = CoverSearch::largestOverlap(covers, i, frame);
    if (!shown)
      shown = clipExtents(cr);
    // One that may paint past its frame (a screen whose content runs on under a tab bar beside
    // it) is cut by a later cover that takes a whole band off what is painted all the same: the
    // clip stays a rectangle.
    const bool overFrame = hole.has_value();
    for (std::size_t j = i + 1; !hole && !child.clipsToBounds() && j < children.size(); ++j) {
      if (covers[j] && bandLeft(*shown, *covers[j]))
        hole = covers[j];
    }
    if (!hole) {
      paintView(cr, child, false);
      continue;
    }
    if (child.isHidden() || child.alpha() <= kInvisibleAlpha)
      continue;
    if (const auto ink = overFrame ? facts_.inkOf(child) : std::nullopt) {
      // The child's ink in this view's coordinates: about its centre, through its transform.
      const Rect cb = child.bounds();
      const Point c = child.center();
      const Rect centred = ink->offsetBy(-cb.minX() - cb.width() / 2, -cb.minY() - cb.height() / 2);
      const auto inkShown =
          child.transform().apply(centred).offsetBy(c.x, c.y).intersection(*shown);
      if (!inkShown || hole->contains(*inkShown))
        continue;
    }
    cairo_save(cr);
    clipOutside(cr, *hole);
    paintView(cr, child, false);
    cairo_restore(cr);
  }
}

}  // namespace kit
