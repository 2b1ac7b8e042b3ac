#include "platform/render/CairoGraphicsContext.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/render/CairoHandles.hpp"
#include "platform/render/FreshPainting.hpp"
#include "platform/render/ImageSurfaces.hpp"
#include "platform/render/PaintGeometry.hpp"
#include "platform/render/Surface.hpp"
#include "platform/render/TextShaper.hpp"

namespace kit {

CairoGraphicsContext::CairoGraphicsContext(cairo_t* cr) : cr_(cr) {}

void CairoGraphicsContext::saveState() {
  cairo_save(cr_);
  state_.push_back(state_.back());
}

void CairoGraphicsContext::restoreState() {
  if (state_.size() <= 1)
    return;  // more restores than saves: ignored rather than corrupting the caller's context
  cairo_restore(cr_);
  state_.pop_back();
}

void CairoGraphicsContext::concatTransform(const AffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(cr_, &m);
}

void CairoGraphicsContext::setLineCap(LineCap cap) {
  cairo_set_line_cap(cr_, cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                          : cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_BUTT);
}

void CairoGraphicsContext::setLineJoin(LineJoin join) {
  cairo_set_line_join(cr_, join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                           : join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_MITER);
}

void CairoGraphicsContext::addCurveTo(Point c1, Point c2, Point end) {
  cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

void CairoGraphicsContext::addArc(Point center, double radius, double start, double end) {
  cairo_arc(cr_, center.x, center.y, radius, start, end);
}

void CairoGraphicsContext::addRect(const Rect& rect) {
  cairo_rectangle(cr_, rect.minX(), rect.minY(), rect.width(), rect.height());
}

void CairoGraphicsContext::addRoundedRect(const Rect& rect, double cornerRadius) {
  roundedRect(cr_, rect, cornerRadius);
}

void CairoGraphicsContext::addEllipse(const Rect& rect) {
  if (rect.width() <= 0 || rect.height() <= 0)
    return;
  cairo_save(cr_);
  cairo_translate(cr_, rect.midX(), rect.midY());
  cairo_scale(cr_, rect.width() / 2, rect.height() / 2);
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr_);
  cairo_restore(cr_);
}

void CairoGraphicsContext::setSource(const Color& c) {
  cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha * state_.back().alpha);
}

void CairoGraphicsContext::fillPath() {
  setSource(state_.back().fill);
  cairo_fill(cr_);
}

void CairoGraphicsContext::strokePath() {
  setSource(state_.back().stroke);
  cairo_stroke(cr_);
}

void CairoGraphicsContext::drawImage(const Image& image, const Rect& rect, const Color* tint) {
  paintImage(cr_, image, rect, tint, state_.back().alpha);
}

void CairoGraphicsContext::drawText(std::string_view text,
                                    Point origin,
                                    const Font& font,
                                    const Color& color) {
  TextRequest request;
  request.text = text;
  request.font = font;
  request.mode = LineBreakMode::byClipping;
  const PangoLayoutPtr layout = TextShaper::shared().layout(request);
  cairo_save(cr_);
  setSource(color);
  cairo_move_to(cr_, origin.x, origin.y);
  pango_cairo_show_layout(cr_, layout.get());
  cairo_restore(cr_);
}

void CairoGraphicsContext::roundedRect(cairo_t* cr, const Rect& rect, double radius) {
  const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
  if (r <= 0) {
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    return;
  }
  const double x0 = rect.minX();
  const double y0 = rect.minY();
  const double x1 = rect.maxX();
  const double y1 = rect.maxY();
  cairo_new_sub_path(cr);
  cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
  cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

namespace {

// Paints `pixels` with its top left corner at device pixel (left, top), unresampled.
void copyByWholePixels(cairo_t* cr,
                       cairo_surface_t* pixels,
                       double left,
                       double top,
                       double alpha) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, pixels, left, top);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  paintSourceAt(cr, alpha);
  cairo_restore(cr);
}

// How a picture is painted: clipped to its rect, or `whole`: not clipped (it runs on past the rect
// as its edge pixels do) but written over every pixel of the target, to be copied through the
// rect. A piece resampled ahead is painted whole on any thread, from a shrunk copy made for it
// alone (the cache's are the main thread's).
enum class PictureFill { clipped, whole, wholeOnAnyThread };

// Drawn upright at under half its size, the picture is drawn from a copy averaged over blocks of
// whole pixels, at over half its size: resampling the picture itself would read dozens of pixels
// for each one drawn. Returns what to draw from, with `cr` scaled to match; a copy made for this
// draw alone is held by `own`.
cairo_surface_t* shrunkToDraw(cairo_t* cr,
                              cairo_surface_t* surface,
                              const Image& image,
                              PictureFill fill,
                              CairoSurfacePtr& own) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0)
    return surface;
  const auto factorFor = [](double devicePixels) {
    const double magnitude = std::abs(devicePixels);
    return magnitude > 0 && magnitude < 0.5 ? static_cast<int>(std::min(64.0, 1 / magnitude)) : 1;
  };
  const int factorX = factorFor(m.xx);
  const int factorY = factorFor(m.yy);
  if (factorX == 1 && factorY == 1)
    return surface;
  // A piece (on any thread) and fresh painting shrink a copy of their own.
  const bool ownCopy = fill == PictureFill::wholeOnAnyThread || FreshPainting::active();
  if (ownCopy)
    own = ImageSurfaces::shrunkCopy(surface, factorX, factorY);
  cairo_surface_t* shrunk = ownCopy ? own.get() : ImageSurfaces::shrunkOf(image, factorX, factorY);
  if (!shrunk)
    return surface;
  cairo_scale(cr, factorX, factorY);
  return shrunk;
}

// Paints `pattern` through the current clip, as a mask in `tint` when given.
void paintPattern(cairo_t* cr, cairo_pattern_t* pattern, const Color* tint, double alpha) {
  if (tint) {
    cairo_set_source_rgba(cr, tint->red, tint->green, tint->blue, tint->alpha * alpha);
    cairo_mask(cr, pattern);
    return;
  }
  cairo_set_source(cr, pattern);
  paintSourceAt(cr, alpha);
}

void paintImageSurface(cairo_t* cr,
                       cairo_surface_t* surface,
                       const Image& image,
                       const Rect& rect,
                       const Color* tint,
                       double alpha,
                       PictureFill fill = PictureFill::clipped) {
  cairo_save(cr);
  if (fill != PictureFill::clipped) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);  // every pixel is written: no blanking first
  } else {
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cr);
  }
  cairo_translate(cr, rect.minX(), rect.minY());
  cairo_scale(cr, rect.width() / image.pixelWidth(), rect.height() / image.pixelHeight());
  CairoSurfacePtr ownShrunk;
  surface = shrunkToDraw(cr, surface, image, fill, ownShrunk);
  const CairoPatternPtr pattern(cairo_pattern_create_for_surface(surface));
  // Device pixels per picture pixel decide the filter: a strong reduction needs the box filter.
  double dx = 1;
  double dy = 1;
  cairo_user_to_device_distance(cr, &dx, &dy);
  cairo_pattern_set_filter(pattern.get(),
                           std::abs(dx) < 0.6 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
  paintPattern(cr, pattern.get(), tint, alpha);
  cairo_restore(cr);
}

// The pixels a picture drawn upright covers: its edges in device pixels (those a rounding away
// from a pixel boundary moved back onto it) and the box of whole pixels around them.
struct PictureBox {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  double left = 0;
  double top = 0;
  int width = 0;
  int height = 0;
};

// `rect` drawn with `m` mapping user space to device pixels, upright; none when it lies too far
// out to be placed by whole pixels.
std::optional<PictureBox> pictureBox(const cairo_matrix_t& m, const Rect& rect) {
  // Edges a rounding away from a pixel boundary lie on it: the picture then keeps its own pixel
  // box and phase rather than gaining a row or column of nothing at a phase of 0.99999.
  const auto snapped = [](double v) {
    const double whole = std::round(v);
    return std::abs(v - whole) < 1e-6 ? whole : v;
  };
  PictureBox box;
  box.x0 = snapped(m.xx * rect.minX() + m.x0);
  box.y0 = snapped(m.yy * rect.minY() + m.y0);
  box.x1 = snapped(m.xx * rect.maxX() + m.x0);
  box.y1 = snapped(m.yy * rect.maxY() + m.y0);
  if (!(std::abs(box.x0) < 1e7 && std::abs(box.y0) < 1e7 && std::abs(box.x1) < 1e7 &&
        std::abs(box.y1) < 1e7)) {
    return std::nullopt;
  }
  box.left = std::floor(box.x0);
  box.top = std::floor(box.y0);
  box.width = static_cast<int>(std::ceil(box.x1) - box.left);
  box.height = static_cast<int>(std::ceil(box.y1) - box.top);
  return box;
}

// The placement of `image` drawn into `rect` with `m`, whose pixels `box` covers.
ImageSurfaces::Placement placementOf(const PictureBox& box,
                                     const cairo_matrix_t& m,
                                     const Image& image,
                                     const Rect& rect) {
  ImageSurfaces::Placement placement;
  placement.scaleX = m.xx * rect.width() / image.pixelWidth();
  placement.scaleY = m.yy * rect.height() / image.pixelHeight();
  placement.phaseX = box.x0 - box.left;
  placement.phaseY = box.y0 - box.top;
  placement.width = box.width;
  placement.height = box.height;
  return placement;
}

// The part of `box` inside `clip` (device pixels, whole ones taken), as a piece of the picture at
// `placement`; none when nothing of it is.
std::optional<ImageSurfaces::Piece> pieceIn(const PictureBox& box,
                                            const ImageSurfaces::Placement& placement,
                                            const Rect& clip) {
  const double left = std::max(box.left, std::floor(clip.minX()));
  const double top = std::max(box.top, std::floor(clip.minY()));
  const double right = std::min(box.left + box.width, std::ceil(clip.maxX()));
  const double bottom = std::min(box.top + box.height, std::ceil(clip.maxY()));
  if (!(right > left && bottom > top))
    return std::nullopt;
  ImageSurfaces::Piece piece;
  piece.scaleX = placement.scaleX;
  piece.scaleY = placement.scaleY;
  piece.phaseX = placement.phaseX;
  piece.phaseY = placement.phaseY;
  piece.left = static_cast<int>(left - box.left);
  piece.top = static_cast<int>(top - box.top);
  piece.width = static_cast<int>(right - left);
  piece.height = static_cast<int>(bottom - top);
  return piece;
}

// Whether the picture lies at its own size on whole pixels, where its decoded pixels are what
// any resampling would give.
bool atOwnSize(const PictureBox& box, const Image& image) {
  return box.x0 == box.left && box.y0 == box.top && box.x1 - box.x0 == image.pixelWidth() &&
         box.y1 - box.y0 == image.pixelHeight();
}

// Sets `m`, moved so that device pixel (left, top) is the target's first.
void setMatrixFrom(cairo_t* cr, const cairo_matrix_t& m, double left, double top) {
  cairo_matrix_t shifted = m;
  shifted.x0 -= left;
  shifted.y0 -= top;
  cairo_set_matrix(cr, &shifted);
}

bool usable(const Image& image, const Rect& rect) {
  return image.pixelWidth() > 0 && image.pixelHeight() > 0 && rect.width() > 0 && rect.height() > 0;
}

// Whether the clip of `cr` lets nothing of `area` (device pixels) through.
bool clipShutsOut(cairo_t* cr, const cairo_rectangle_int_t& area) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_clip(cr);
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  cairo_restore(cr);
  return !(x1 > x0 && y1 > y0);
}

// Whether the clip of `cr` lets through nothing of `needed` (of the picture whose box begins at
// device pixel (left, top)) but what `piece` was drawn in.
bool clipShowsOnlyWhatIsDrawn(cairo_t* cr,
                              const ImageSurfaces::Piece& piece,
                              const ImageSurfaces::Piece& needed,
                              double left,
                              double top) {
  if (piece.shownCount == 0)
    return true;
  const int x = static_cast<int>(left);
  const int y = static_cast<int>(top);
  const cairo_rectangle_int_t whole{x + needed.left, y + needed.top, needed.width, needed.height};
  const CairoRegionPtr rest(cairo_region_create_rectangle(&whole));
  for (int i = 0; i < piece.shownCount; ++i) {
    cairo_rectangle_int_t drawn = piece.shown[static_cast<std::size_t>(i)];
    drawn.x += x;
    drawn.y += y;
    cairo_region_subtract_rectangle(rest.get(), &drawn);
  }
  for (int i = 0; i < cairo_region_num_rectangles(rest.get()); ++i) {
    cairo_rectangle_int_t undrawn;
    cairo_region_get_rectangle(rest.get(), i, &undrawn);
    if (!clipShutsOut(cr, undrawn))
      return false;
  }
  return true;
}

}  // namespace

namespace {

// A picture drawn without rotation or flip into an image surface, whose resampled pixels depend
// only on its scale and where it falls within a pixel, whatever is painted around it: what each
// way of drawing it reads.
struct UprightPicture {
  cairo_t* cr;
  const Image& image;
  const Rect& rect;
  cairo_surface_t* surface;  // the image's pixels, of its own when painting afresh
  bool fresh;
  double alpha;
  cairo_matrix_t m;
  PictureBox box;
  ImageSurfaces::Placement placement;
  Rect clip;  // device pixels
  // A piece resampled ahead for this frame (not cut at the picture's edges), if there is one: it
  // holds the pixels the picture would be drawn with, so copied through the rect it gives what
  // drawing it gives.
  ImageSurfaces::Piece ahead;
  cairo_surface_t* aheadPixels = nullptr;

  UprightPicture(cairo_t* cr,
                 const Image& image,
                 const Rect& rect,
                 cairo_surface_t* surface,
                 bool fresh,
                 double alpha,
                 const cairo_matrix_t& m,
                 const PictureBox& box)
      : cr(cr),
        image(image),
        rect(rect),
        surface(surface),
        fresh(fresh),
        alpha(alpha),
        m(m),
        box(box),
        placement(placementOf(box, m, image, rect)),
        clip(CairoGraphicsContext::deviceClipExtents(cr)) {}

  // Looks for the piece resampled ahead; one drawn only where it shows (partly covered) serves
  // where the clip lets through nothing else of it.
  void findPieceAhead() {
    if (fresh)
      return;
    const auto needed = pieceIn(box, placement, clip);
    if (!needed)
      return;
    aheadPixels =
        ImageSurfaces::prepared(image, *needed, ahead, [&](const ImageSurfaces::Piece& p) {
          return clipShowsOnlyWhatIsDrawn(cr, p, *needed, box.left, box.top);
        });
  }

  bool aheadIsWhole() const {
    return aheadPixels && ahead.shownCount == 0 && ahead.left == 0 && ahead.top == 0 &&
           ahead.width == box.width && ahead.height == box.height;
  }

  // Copies the piece ahead through the rect into `target`, whose device pixel (boxLeft, boxTop)
  // is the box's first.
  void copyAhead(cairo_t* target, double boxLeft, double boxTop, double opacity) const {
    cairo_save(target);
    cairo_rectangle(target, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(target);
    copyByWholePixels(target, aheadPixels, boxLeft + ahead.left, boxTop + ahead.top, opacity);
    cairo_restore(target);
  }

  // A rendition holds the picture clipped to its rect; where an edge of the rect only partly
  // covers a pixel that the clip lets through, clipping it again would count that coverage twice.
  // So each edge must fall on a pixel boundary or beyond what is painted.
  bool edgesClean() const {
    const auto clean = [](double edge, double clipStart, double clipEnd) {
      const double pixel = std::floor(edge);
      return std::abs(edge - std::round(edge)) < 1e-9 || pixel + 1 <= clipStart || pixel >= clipEnd;
    };
    return clean(box.x0, clip.minX(), clip.maxX()) && clean(box.x1, clip.minX(), clip.maxX()) &&
           clean(box.y0, clip.minY(), clip.maxY()) && clean(box.y1, clip.minY(), clip.maxY());
  }

  // Draws the rendition of the picture clipped to its rect into `rc`, whose first pixel is the
  // box's.
  void drawRendition(cairo_t* rc) const {
    setMatrixFrom(rc, m, box.left, box.top);
    if (aheadIsWhole()) {
      copyAhead(rc, 0, 0, 1);
      return;
    }
    paintImageSurface(rc, fresh ? surface : ImageSurfaces::surfaceOf(image), image, rect, nullptr,
                      1);
  }

  // Painting afresh, the rendition the cache would keep is made for this paint alone.
  CairoSurfacePtr renditionForThisPaint() const {
    if (placement.width <= 0 || placement.height <= 0 ||
        static_cast<long>(placement.width) * placement.height >
            ImageSurfaces::kMaxRenditionPixels) {
      return nullptr;
    }
    CairoSurfacePtr rendition(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, placement.width, placement.height));
    if (cairo_surface_status(rendition.get()) != CAIRO_STATUS_SUCCESS)
      return nullptr;
    drawRendition(contextOn(rendition.get()).get());
    cairo_surface_flush(rendition.get());
    return rendition;
  }

  // Copies the picture from a rendition for its placement, where its edges allow one; false
  // where none is made.
  bool paintFromRendition() const {
    if (!edgesClean())
      return false;
    CairoSurfacePtr own;
    if (fresh)
      own = renditionForThisPaint();
    cairo_surface_t* rendition =
        fresh ? own.get() : ImageSurfaces::renditionOf(image, placement, [this](cairo_t* rc) {
          drawRendition(rc);
        });
    if (!rendition)
      return false;
    copyByWholePixels(cr, rendition, box.left, box.top, alpha);
    return true;
  }

  // Painted into a kept layer again and again at the same place (a turned card's layer, painted
  // anew as the stamp on it fades in), a picture is copied through its rect from a rendition of
  // its whole box, whatever pixels its edges fall in; false where it is not.
  bool paintFromWholeRendition() const {
    if (fresh || !ImageSurfaces::paintingLayerAgain())
      return false;
    ImageSurfaces::Placement whole = placement;
    whole.whole = true;
    const auto drawWhole = [this](cairo_t* rc) {
      if (aheadIsWhole()) {
        copyByWholePixels(rc, aheadPixels, 0, 0, 1);
        return;
      }
      setMatrixFrom(rc, m, box.left, box.top);
      paintImageSurface(rc, ImageSurfaces::surfaceOf(image), image, rect, nullptr, 1,
                        PictureFill::whole);
    };
    cairo_surface_t* rendition = ImageSurfaces::renditionOf(image, whole, drawWhole);
    if (!rendition)
      return false;
    cairo_save(cr);
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cr);
    copyByWholePixels(cr, rendition, box.left, box.top, alpha);
    cairo_restore(cr);
    return true;
  }

  void paint() {
    findPieceAhead();
    if (paintFromRendition() || paintFromWholeRendition())
      return;
    if (aheadPixels) {
      copyAhead(cr, box.left, box.top, alpha);
      return;
    }
    paintImageSurface(cr, surface, image, rect, nullptr, alpha);
  }
};

}  // namespace

void CairoGraphicsContext::paintImage(cairo_t* cr,
                                      const Image& image,
                                      const Rect& rect,
                                      const Color* tint,
                                      double alpha) {
  if (!usable(image, rect))
    return;
  // Painting afresh, the picture is resampled from a surface of its own, through no rendition or
  // piece kept or prepared by anyone.
  const bool fresh = FreshPainting::active();
  std::optional<Surface> ownSurface;
  if (fresh)
    ownSurface.emplace(Surface::sharing(image));
  cairo_surface_t* surface = fresh ? ownSurface->cairo() : ImageSurfaces::surfaceOf(image);
  const bool asTemplate = tint && image.renderingMode() == Image::RenderingMode::alwaysTemplate;
  const Color* maskTint = asTemplate ? tint : nullptr;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const auto box = !maskTint && isUpright(m) &&
                           cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE
                       ? pictureBox(m, rect)
                       : std::nullopt;
  if (!box) {
    paintImageSurface(cr, surface, image, rect, maskTint, alpha);
    return;
  }
  if (atOwnSize(*box, image)) {
    // Drawn at its own size on whole pixels: the decoded pixels are what any resampling or
    // rendition would give, so they are copied as they are.
    copyByWholePixels(cr, surface, box->left, box->top, alpha);
    return;
  }
  UprightPicture(cr, image, rect, surface, fresh, alpha, m, *box).paint();
}

Rect CairoGraphicsContext::deviceClipExtents(cairo_t* cr) {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool CairoGraphicsContext::prepareImage(const std::shared_ptr<const Image>& image,
                                        const Rect& rect,
                                        const cairo_matrix_t& m,
                                        const Rect& clip,
                                        std::span<const Rect> shown) {
  // A picture held as bytes is converted once, on the main thread, for its cached surface.
  if (!image || !image->premultiplied() || !usable(*image, rect) || !isUpright(m) || shown.empty())
    return false;
  const auto box = pictureBox(m, rect);
  if (!box)
    return false;
  const ImageSurfaces::Placement placement = placementOf(*box, m, *image, rect);
  // One copied as it is, or from a rendition kept from before, costs the frame no resampling.
  if (atOwnSize(*box, *image) || ImageSurfaces::hasRendition(*image, placement))
    return false;
  const auto piece = pieceIn(*box, placement, clip);
  if (!piece)
    return false;
  // Partly covered, it is drawn only where what shows meets it (the same pixels, cut).
  ImageSurfaces::Piece asked = *piece;
  if (shown.size() > 1 || shown.front() != clip) {
    for (const Rect& part : shown) {
      if (const auto meets = pieceIn(*box, placement, part); meets && asked.shownCount < 4) {
        asked.shown[static_cast<std::size_t>(asked.shownCount++)] =
            cairo_rectangle_int_t{meets->left, meets->top, meets->width, meets->height};
      }
    }
    if (asked.shownCount == 0)
      return false;
    const cairo_rectangle_int_t& first = asked.shown.front();
    if (asked.shownCount == 1 && first.x == asked.left && first.y == asked.top &&
        first.width == asked.width && first.height == asked.height) {
      asked.shownCount = 0;
    }
  }
  return ImageSurfaces::prepare(
      *image, asked,
      [image, rect, m, left = box->left + piece->left, top = box->top + piece->top](cairo_t* rc) {
        setMatrixFrom(rc, m, left, top);
        // A surface of its own over the image's pixels (wrapped, not copied): the cache's is the
        // main thread's.
        const Surface pixels = Surface::sharing(*image);
        paintImageSurface(rc, pixels.cairo(), *image, rect, nullptr, 1,
                          PictureFill::wholeOnAnyThread);
      });
}

}  // namespace kit
