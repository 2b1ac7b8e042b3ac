#include "platform/render/CairoGraphicsContext.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/ImageSurfaces.hpp"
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

void CairoGraphicsContext::paintImage(cairo_t* cr,
                                      const Image& image,
                                      const Rect& rect,
                                      const Color* tint,
                                      double alpha) {
  if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0 || rect.width() <= 0 ||
      rect.height() <= 0) {
    return;
  }
  cairo_surface_t* surface = ImageSurfaces::surfaceOf(image);
  cairo_save(cr);
  cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
  cairo_clip(cr);
  cairo_translate(cr, rect.minX(), rect.minY());
  const double sx = rect.width() / image.pixelWidth();
  const double sy = rect.height() / image.pixelHeight();
  cairo_scale(cr, sx, sy);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  // Device pixels per image pixel decide the filter: a strong reduction needs the box filter.
  double dx = sx;
  double dy = sy;
  cairo_user_to_device_distance(cr, &dx, &dy);
  cairo_pattern_set_filter(pattern, std::abs(dx) < 0.6 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  const bool asTemplate = tint && image.renderingMode() == Image::RenderingMode::alwaysTemplate;
  if (asTemplate) {
    cairo_set_source_rgba(cr, tint->red, tint->green, tint->blue, tint->alpha * alpha);
    cairo_mask(cr, pattern);
  } else {
    cairo_set_source(cr, pattern);
    if (alpha >= 1)
      cairo_paint(cr);
    else
      cairo_paint_with_alpha(cr, alpha);
  }
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
}

}  // namespace kit
