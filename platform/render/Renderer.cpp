#include "platform/render/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/ControlPainter.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

namespace {

constexpr double kInvisibleAlpha = 0.001;

bool isVisibleColor(const std::optional<Color>& c) {
  return c && c->alpha > kInvisibleAlpha;
}

bool hasShadow(const View& view) {
  const Layer& layer = view.layer();
  return layer.shadowOpacity > kInvisibleAlpha && isVisibleColor(layer.shadowColor);
}

// The part of user space that is painted at all.
Rect clipExtents(cairo_t* cr) {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Three box blurs approximate a Gaussian of standard deviation `sigma` (pixels) on an A8 surface.
void blurAlpha(cairo_surface_t* surface, double sigma) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int radius = std::max(1, static_cast<int>(std::lround(sigma * 0.93)));
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> line(static_cast<std::size_t>(std::max(width, height)));
  const auto pass = [&](unsigned char* start, int count, int step) {
    int sum = 0;
    const int window = 2 * radius + 1;
    for (int i = -radius; i <= radius; ++i)
      sum += (i >= 0 && i < count) ? start[i * step] : 0;
    for (int i = 0; i < count; ++i) {
      line[static_cast<std::size_t>(i)] = static_cast<unsigned char>(sum / window);
      const int out = i - radius;
      const int in = i + radius + 1;
      if (out >= 0)
        sum -= start[out * step];
      if (in < count)
        sum += start[in * step];
    }
    for (int i = 0; i < count; ++i)
      start[i * step] = line[static_cast<std::size_t>(i)];
  };
  for (int round = 0; round < 3; ++round) {
    for (int y = 0; y < height; ++y)
      pass(data + static_cast<std::ptrdiff_t>(y) * stride, width, 1);
    for (int x = 0; x < width; ++x)
      pass(data + x, height, stride);
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace

Surface Renderer::render(View& view) {
  const Rect b = view.bounds();
  Surface surface(static_cast<int>(std::ceil(b.width() * scale_)),
                  static_cast<int>(std::ceil(b.height() * scale_)), scale_);
  cairo_t* cr = cairo_create(surface.cairo());
  cairo_scale(cr, scale_, scale_);
  cairo_translate(cr, -b.minX(), -b.minY());
  paint(cr, view);
  cairo_destroy(cr);
  cairo_surface_flush(surface.cairo());
  return surface;
}

void Renderer::paint(cairo_t* cr, View& view) {
  painted_ = 0;
  paintView(cr, view, true);
  if (dynamic_cast<Window*>(&view) && Keyboard::isVisible())
    paintKeyboard(cr);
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
  // A subtree that stays inside the view (it clips, or has nothing below it) is skipped when the
  // view is outside what is painted. A shadow reaches beyond the bounds.
  if (view.clipsToBounds() || view.subviews().empty()) {
    Rect reach = b;
    if (hasShadow(view)) {
      const Layer& l = view.layer();
      reach = reach.offsetBy(l.shadowOffset.width, l.shadowOffset.height)
                  .insetBy(-2 * l.shadowRadius, -2 * l.shadowRadius)
                  .unionWith(b);
    }
    if (!reach.intersects(clipExtents(cr))) {
      cairo_restore(cr);
      return;
    }
  }
  ++painted_;
  const bool translucent = view.alpha() < 1;
  if (translucent)
    cairo_push_group(cr);
  if (hasShadow(view))
    paintShadowed(cr, view);
  else
    paintLayerAndContent(cr, view);
  if (translucent) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, view.alpha());
  }
  cairo_restore(cr);
}

void Renderer::paintShadowed(cairo_t* cr, View& view) {
  const Layer& layer = view.layer();
  const Rect b = view.bounds();
  const double margin = 2 * layer.shadowRadius + 1;
  cairo_save(cr);
  // The content is painted once into a group; its coverage, offset and blurred, is the shadow.
  const Rect reach = b.insetBy(-margin - std::abs(layer.shadowOffset.width),
                               -margin - std::abs(layer.shadowOffset.height));
  cairo_rectangle(cr, reach.minX(), reach.minY(), reach.width(), reach.height());
  cairo_clip(cr);
  cairo_push_group(cr);
  paintLayerAndContent(cr, view);
  cairo_pattern_t* content = cairo_pop_group(cr);

  const Color sc = *layer.shadowColor;
  cairo_set_source_rgba(cr, sc.red, sc.green, sc.blue,
                        sc.alpha * std::clamp(layer.shadowOpacity, 0.0, 1.0));
  cairo_surface_t* group = nullptr;
  cairo_pattern_get_surface(content, &group);
  double dx = layer.shadowRadius;
  double dy = 0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  const double sigma = std::hypot(dx, dy) / 2;
  cairo_save(cr);
  cairo_translate(cr, layer.shadowOffset.width, layer.shadowOffset.height);
  if (sigma >= 0.5 && group && cairo_surface_get_type(group) == CAIRO_SURFACE_TYPE_IMAGE) {
    const int w = cairo_image_surface_get_width(group);
    const int h = cairo_image_surface_get_height(group);
    // The group's pixels sit behind a device offset; the mask takes the same one so that the
    // group pattern's matrix places both alike.
    double ox = 0;
    double oy = 0;
    cairo_surface_get_device_offset(group, &ox, &oy);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* mc = cairo_create(mask);
    cairo_set_source_surface(mc, group, ox, oy);
    cairo_set_operator(mc, CAIRO_OPERATOR_SOURCE);
    cairo_paint(mc);
    cairo_destroy(mc);
    blurAlpha(mask, sigma);
    cairo_surface_set_device_offset(mask, ox, oy);
    cairo_pattern_t* blurred = cairo_pattern_create_for_surface(mask);
    cairo_matrix_t m;
    cairo_pattern_get_matrix(content, &m);
    cairo_pattern_set_matrix(blurred, &m);
    cairo_mask(cr, blurred);
    cairo_pattern_destroy(blurred);
    cairo_surface_destroy(mask);
  } else {
    cairo_mask(cr, content);
  }
  cairo_restore(cr);
  cairo_set_source(cr, content);
  cairo_paint(cr);
  cairo_pattern_destroy(content);
  cairo_restore(cr);
}

void Renderer::paintLayerAndContent(cairo_t* cr, View& view) {
  const Layer& layer = view.layer();
  const Rect b = view.bounds();
  if (isVisibleColor(view.backgroundColor())) {
    const Color c = *view.backgroundColor();
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    CairoGraphicsContext::roundedRect(cr, b, layer.cornerRadius);
    cairo_fill(cr);
  }
  cairo_save(cr);
  if (view.clipsToBounds()) {
    CairoGraphicsContext::roundedRect(cr, b, layer.cornerRadius);
    cairo_clip(cr);
  }
  ControlPainter::paintContent(cr, view, scale_);
  {
    cairo_save(cr);
    CairoGraphicsContext context(cr);
    const auto visible = b.intersection(clipExtents(cr));
    if (visible)
      view.draw(context, *visible);
    cairo_restore(cr);
  }
  // The list may change while painting calls back into views; paint a copy.
  const auto children = view.subviews();
  for (const auto& child : children)
    paintView(cr, *child, false);
  ControlPainter::paintOverlay(cr, view, scale_);
  cairo_restore(cr);
  if (layer.borderWidth > 0 && layer.borderColor.alpha > kInvisibleAlpha) {
    const double w = layer.borderWidth;
    const Color c = layer.borderColor;
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_set_line_width(cr, w);
    CairoGraphicsContext::roundedRect(cr, b.insetBy(w / 2, w / 2),
                                      std::max(0.0, layer.cornerRadius - w / 2));
    cairo_stroke(cr);
  }
}

void Renderer::paintKeyboard(cairo_t* cr) {
  ControlPainter::paintKeyboard(cr, Keyboard::shownFrame());
}

}  // namespace kit
