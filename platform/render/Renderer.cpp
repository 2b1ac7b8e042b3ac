#include "platform/render/Renderer.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <typeinfo>
#include <vector>

#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/ControlPainter.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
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

// Where a subtree can paint, in its root's coordinates, when that is known: plain views paint
// inside their bounds (background, border) and labels their lines, cut 2 points above and below
// their bounds; any other kind, a draw hook or a shadow may paint anywhere.
std::optional<Rect> inkBounds(View& view) {
  if (hasShadow(view))
    return std::nullopt;
  Rect ink = view.bounds();
  const std::type_info& type = typeid(view);
  if (type == typeid(Label))
    ink = ink.insetBy(0, -2);
  else if (type != typeid(View))
    return std::nullopt;
  const Rect b = view.bounds();
  for (const auto& child : view.subviews()) {
    if (child->isHidden() || child->alpha() <= kInvisibleAlpha)
      continue;
    const auto inner = inkBounds(*child);
    if (!inner)
      return std::nullopt;
    // The child's coordinates in this view's: about its centre, through its transform.
    const Rect cb = child->bounds();
    const Point c = child->center();
    const Rect centred = inner->offsetBy(-cb.minX() - cb.width() / 2, -cb.minY() - cb.height() / 2);
    ink = ink.unionWith(child->transform().apply(centred).offsetBy(c.x, c.y));
  }
  if (view.clipsToBounds())
    return ink.intersection(b).value_or(Rect(b.origin, {0, 0}));
  return ink;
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

// Three box blurs approximate a Gaussian of standard deviation `sigma` (pixels) on an A8 plane.
// Rows are blurred in place through `line`; columns are blurred a row at a time from a copy of
// the plane with running sums per column, so that memory is read in order.
void blurAlpha(unsigned char* data,
               int width,
               int height,
               int stride,
               double sigma,
               std::vector<unsigned char>& scratch) {
  const int radius = std::max(1, static_cast<int>(std::lround(sigma * 0.93)));
  const int window = 2 * radius + 1;
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  scratch.resize(w * h + w);
  unsigned char* copy = scratch.data();
  unsigned char* line = copy + w * h;
  std::vector<int> columnSums(w);
  int* sums = columnSums.data();
  const auto row = [&](int y) { return data + static_cast<std::ptrdiff_t>(y) * stride; };
  for (int round = 0; round < 3; ++round) {
    for (int y = 0; y < height; ++y) {
      unsigned char* start = row(y);
      int sum = 0;
      for (int i = 0; i <= radius && i < width; ++i)
        sum += start[i];
      for (int i = 0; i < width; ++i) {
        line[i] = static_cast<unsigned char>(sum / window);
        const int out = i - radius;
        const int in = i + radius + 1;
        if (out >= 0)
          sum -= start[out];
        if (in < width)
          sum += start[in];
      }
      std::memcpy(start, line, w);
    }
    for (int y = 0; y < height; ++y)
      std::memcpy(copy + static_cast<std::size_t>(y) * w, row(y), w);
    const auto source = [&](int y) { return copy + static_cast<std::size_t>(y) * w; };
    std::fill(sums, sums + width, 0);
    for (int i = 0; i <= radius && i < height; ++i) {
      const unsigned char* in = source(i);
      for (int x = 0; x < width; ++x)
        sums[x] += in[x];
    }
    for (int y = 0; y < height; ++y) {
      unsigned char* target = row(y);
      for (int x = 0; x < width; ++x)
        target[x] = static_cast<unsigned char>(sums[x] / window);
      if (y - radius >= 0) {
        const unsigned char* out = source(y - radius);
        for (int x = 0; x < width; ++x)
          sums[x] -= out[x];
      }
      if (y + radius + 1 < height) {
        const unsigned char* in = source(y + radius + 1);
        for (int x = 0; x < width; ++x)
          sums[x] += in[x];
      }
    }
  }
}

// A 64-bit hash of `size` bytes in four independent lanes, so that it runs at memory speed.
std::uint64_t hashBytes(const unsigned char* bytes, std::size_t size) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t lanes[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                            0x082EFA98EC4E6C89ull};
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    for (int l = 0; l < 4; ++l) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes + i + 8 * l, 8);
      lanes[l] = std::rotl((lanes[l] ^ word) * kMultiplier, 29);
    }
  }
  std::uint64_t hash = size * kMultiplier;
  for (; i < size; ++i)
    hash = (hash ^ bytes[i]) * 0x100000001B3ull;
  for (const std::uint64_t lane : lanes)
    hash = std::rotl((hash ^ lane) * kMultiplier, 31);
  return hash ^ (hash >> 29);
}

}  // namespace

Renderer::~Renderer() {
  for (const Shadow& shadow : shadows_)
    cairo_surface_destroy(shadow.mask);
}

cairo_surface_t* Renderer::blurredCoverage(cairo_surface_t* group, double sigma) {
  cairo_surface_flush(group);
  const int width = cairo_image_surface_get_width(group);
  const int height = cairo_image_surface_get_height(group);
  const int groupStride = cairo_image_surface_get_stride(group);
  const unsigned char* pixels = cairo_image_surface_get_data(group);
  // The coverage is the group's alpha: the top byte of each native-endian ARGB32 pixel.
  const auto w = static_cast<std::size_t>(width);
  coverage_.resize(w * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto* source = reinterpret_cast<const std::uint32_t*>(
        pixels + static_cast<std::ptrdiff_t>(y) * groupStride);
    unsigned char* target = coverage_.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < width; ++x)
      target[x] = static_cast<unsigned char>(source[x] >> 24);
  }
  const std::uint64_t hash = hashBytes(coverage_.data(), coverage_.size());
  for (auto it = shadows_.begin(); it != shadows_.end(); ++it) {
    if (it->width == width && it->height == height && it->sigma == sigma &&
        it->coverageHash == hash) {
      shadows_.splice(shadows_.begin(), shadows_, it);
      return it->mask;
    }
  }
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; y < height; ++y)
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride,
                coverage_.data() + static_cast<std::size_t>(y) * w, w);
  blurAlpha(data, width, height, stride, sigma, blurScratch_);
  cairo_surface_mark_dirty(mask);
  ++shadowsBlurred_;
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  shadows_.push_front(Shadow{width, height, hash, sigma, mask});
  shadowBytes_ += bytes;
  while (shadowBytes_ > kShadowCacheBytes && shadows_.size() > 1) {
    const Shadow& last = shadows_.back();
    shadowBytes_ -= static_cast<std::size_t>(cairo_image_surface_get_stride(last.mask)) *
                    static_cast<std::size_t>(last.height);
    cairo_surface_destroy(last.mask);
    shadows_.pop_back();
  }
  return mask;
}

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
  if (translucent) {
    // The group takes the clip's size; where the subtree is known to paint less, the clip is
    // narrowed to that, with two pixels to spare so that no painted pixel is partly cut.
    if (const auto ink = inkBounds(view)) {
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
  if (sigma >= 0.5 && group && cairo_surface_get_type(group) == CAIRO_SURFACE_TYPE_IMAGE &&
      cairo_image_surface_get_format(group) == CAIRO_FORMAT_ARGB32) {
    // The group's pixels sit behind a device offset; the mask takes the same one so that the
    // group pattern's matrix places both alike.
    double ox = 0;
    double oy = 0;
    cairo_surface_get_device_offset(group, &ox, &oy);
    cairo_surface_t* mask = blurredCoverage(group, sigma);
    cairo_surface_set_device_offset(mask, ox, oy);
    cairo_pattern_t* blurred = cairo_pattern_create_for_surface(mask);
    cairo_matrix_t m;
    cairo_pattern_get_matrix(content, &m);
    cairo_pattern_set_matrix(blurred, &m);
    cairo_mask(cr, blurred);
    cairo_pattern_destroy(blurred);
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
