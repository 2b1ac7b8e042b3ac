#include "platform/render/ShadowPainter.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>

#include "platform/foundation/Resets.hpp"
#include "platform/render/PaintGeometry.hpp"
#include "platform/render/ViewPainter.hpp"

namespace kit {

namespace {

// The shadow blur's standard deviation, in device pixels.
double shadowSigma(cairo_t* cr, const Layer& layer) {
  double dx = layer.shadowRadius;
  double dy = 0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  return std::hypot(dx, dy) / 2;
}

// The colour a shadow is painted in: its colour, at its opacity.
Color shadowPaintOf(const Layer& layer) {
  Color c = *layer.shadowColor;
  c.alpha *= std::clamp(layer.shadowOpacity, 0.0, 1.0);
  return c;
}

void setShadowSource(cairo_t* cr, const Layer& layer) {
  const Color c = shadowPaintOf(layer);
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

const cairo_user_data_key_t kMaskMemoryKey{};

// An A8 surface for a caller that writes every pixel of it: only the bytes past each row's end
// are cleared (cairo clears a new surface whole: a tenth of a millisecond for a card's shadow).
CairoSurfacePtr unclearedMask(int width, int height) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
  unsigned char* data =
      stride > 0 && height > 0
          ? static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(stride) * height))
          : nullptr;
  if (!data)
    return CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
  for (int y = 0; y < height; ++y)
    std::memset(data + static_cast<std::ptrdiff_t>(y) * stride + width, 0,
                static_cast<std::size_t>(stride - width));
  CairoSurfacePtr surface(
      cairo_image_surface_create_for_data(data, CAIRO_FORMAT_A8, width, height, stride));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface.get(), &kMaskMemoryKey, data, std::free) !=
          CAIRO_STATUS_SUCCESS) {
    surface.reset();
    std::free(data);
    return CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
  }
  return surface;
}

// Paints the source of `cr` (the shadow's colour) through `mask`, a blurred coverage whose pixels
// `toPixels` maps user space to, moved by the shadow's offset. The mask is shared, so its place
// goes into the pattern's matrix instead of the surface.
void maskBlurredShadow(cairo_t* cr,
                       const Layer& layer,
                       cairo_surface_t* mask,
                       const cairo_matrix_t& toPixels) {
  cairo_translate(cr, layer.shadowOffset.width, layer.shadowOffset.height);
  const CairoPatternPtr blurred(cairo_pattern_create_for_surface(mask));
  cairo_pattern_set_matrix(blurred.get(), &toPixels);
  cairo_mask(cr, blurred.get());
}

// The alpha (top) bytes of `count` native-endian ARGB32 pixels.
void alphaOf(const std::uint32_t* __restrict pixels, unsigned char* __restrict alpha, int count) {
  for (int i = 0; i < count; ++i)
    alpha[i] = static_cast<unsigned char>(pixels[i] >> 24);
}

// Whether `count` bytes from `row` are all 255.
bool allFull(const unsigned char* row, int count) {
  unsigned char all = 255;
  for (int i = 0; i < count; ++i)
    all &= row[i];
  return all == 255;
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

// Blurred shadows, shared by every renderer of the process: a blur depends only on the coverage it
// is made from (its size and alpha values) and the blur's standard deviation, so a card of one
// shape casts the same blur on every screen. Each entry holds a reference of its mask; a caller
// gets one of its own, so a mask stays valid while it is used even when another thread's
// renderer pushes it out.
class SharedShadows {
 public:
  struct Key {
    int width = 0;
    int height = 0;
    std::uint64_t coverageHash = 0;
    double sigma = 0;
    bool operator==(const Key&) const = default;
  };

  // The mask kept for `key`, or null.
  CairoSurfacePtr find(const Key& key) {
    std::lock_guard lock(mutex_);
    const auto it = index_.find(key);
    if (it == index_.end())
      return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return sharedSurface(it->second->mask.get());
  }

  // Keeps `mask` for `key`, unless another renderer kept one first; drops the least recently
  // used beyond the budget. Returns the kept mask.
  CairoSurfacePtr add(const Key& key, CairoSurfacePtr mask) {
    std::lock_guard lock(mutex_);
    if (const auto it = index_.find(key); it != index_.end()) {
      order_.splice(order_.begin(), order_, it->second);
      return sharedSurface(it->second->mask.get());
    }
    const std::size_t bytes = bytesOf(mask.get());
    CairoSurfacePtr kept = sharedSurface(mask.get());
    order_.push_front(Entry{key, std::move(mask), bytes});
    index_.emplace(key, order_.begin());
    bytes_ += bytes;
    while (bytes_ > ShadowPainter::kCacheBytes && order_.size() > 1)
      dropLast();
    return kept;
  }

  std::size_t count() {
    std::lock_guard lock(mutex_);
    return order_.size();
  }
  std::size_t bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    while (!order_.empty())
      dropLast();
  }

 private:
  struct Entry {
    Key key;
    CairoSurfacePtr mask;
    std::size_t bytes;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return static_cast<std::size_t>(k.coverageHash ^ (std::uint64_t(k.width) << 32) ^
                                      std::uint64_t(k.height) ^ std::hash<double>{}(k.sigma));
    }
  };
  static std::size_t bytesOf(cairo_surface_t* mask) {
    return static_cast<std::size_t>(cairo_image_surface_get_stride(mask)) *
           static_cast<std::size_t>(cairo_image_surface_get_height(mask));
  }
  void dropLast() {
    bytes_ -= order_.back().bytes;
    index_.erase(order_.back().key);
    order_.pop_back();
  }

  std::mutex mutex_;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
  std::size_t bytes_ = 0;
};

SharedShadows& sharedShadows() {
  static SharedShadows* shadows = new SharedShadows();
  return *shadows;
}

const bool kSharedShadowsReset = registerReset([] { sharedShadows().clear(); });

}  // namespace

std::size_t ShadowPainter::cachedCount() {
  return sharedShadows().count();
}

std::size_t ShadowPainter::cachedBytes() {
  return sharedShadows().bytes();
}

// A card's body, beneath which its shadow never shows.
PixelBox ShadowPainter::opaqueBoxOf(const unsigned char* coverage, int width, int height) {
  const int midX = width / 2;
  const int midY = height / 2;
  const auto w = static_cast<std::size_t>(width);
  const unsigned char* middle = coverage + static_cast<std::size_t>(midY) * w;
  if (width <= 0 || height <= 0 || middle[midX] != 255)
    return {};
  int left = midX;
  while (left > 0 && middle[left - 1] == 255)
    --left;
  int right = midX + 1;
  while (right < width && middle[right] == 255)
    ++right;
  const auto full = [&](int y) {
    return allFull(coverage + static_cast<std::size_t>(y) * w + left, right - left);
  };
  int top = midY;
  while (top > 0 && full(top - 1))
    --top;
  int bottom = midY + 1;
  while (bottom < height && full(bottom))
    ++bottom;
  return {left, top, right, bottom};
}

void ShadowPainter::readCoverage(cairo_surface_t* group) {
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
    alphaOf(source, coverage_.data() + static_cast<std::size_t>(y) * w, width);
  }
  opaqueCoverage_ = opaqueBoxOf(coverage_.data(), width, height);
}

CairoSurfacePtr ShadowPainter::blurredCoverage(cairo_surface_t* group, double sigma) {
  readCoverage(group);
  const int width = cairo_image_surface_get_width(group);
  const int height = cairo_image_surface_get_height(group);
  const auto w = static_cast<std::size_t>(width);
  const SharedShadows::Key key{width, height, hashBytes(coverage_.data(), coverage_.size()), sigma};
  if (!reference_) {
    if (CairoSurfacePtr kept = sharedShadows().find(key))
      return kept;
  }
  CairoSurfacePtr mask = unclearedMask(width, height);
  cairo_surface_flush(mask.get());
  unsigned char* data = cairo_image_surface_get_data(mask.get());
  const int stride = cairo_image_surface_get_stride(mask.get());
  for (int y = 0; y < height; ++y)
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride,
                coverage_.data() + static_cast<std::size_t>(y) * w, w);
  blurAlpha(data, width, height, stride, sigma, blurScratch_);
  cairo_surface_mark_dirty(mask.get());
  ++blurred_;
  if (reference_)
    return mask;
  return sharedShadows().add(key, std::move(mask));
}

void ShadowPainter::clipOutsideOpaqueCoverage(cairo_t* cr, const cairo_matrix_t& toPixels) const {
  const PixelBox& box = opaqueCoverage_;
  if (box.right <= box.left || box.bottom <= box.top || toPixels.xy != 0 || toPixels.yx != 0 ||
      toPixels.xx <= 0 || toPixels.yy <= 0) {
    return;
  }
  const double left = (box.left - toPixels.x0) / toPixels.xx;
  const double top = (box.top - toPixels.y0) / toPixels.yy;
  const double right = (box.right - toPixels.x0) / toPixels.xx;
  const double bottom = (box.bottom - toPixels.y0) / toPixels.yy;
  clipOutside(cr, Rect(left, top, right - left, bottom - top));
}

void ShadowPainter::paint(cairo_t* cr, View& view, ViewPainter& content) {
  const Layer& layer = view.layer();
  cairo_save(cr);
  // The content is painted once into a group; its coverage, offset and blurred, is the shadow.
  const Rect reach = shadowReach(view);
  cairo_rectangle(cr, reach.minX(), reach.minY(), reach.width(), reach.height());
  cairo_clip(cr);
  cairo_push_group(cr);
  content.paint(cr, view);
  const CairoPatternPtr group(cairo_pop_group(cr));
  setShadowSource(cr, layer);
  cairo_save(cr);
  maskGroupShadow(cr, layer, group.get());
  cairo_restore(cr);
  cairo_set_source(cr, group.get());
  cairo_paint(cr);
  cairo_restore(cr);
}

void ShadowPainter::maskGroupShadow(cairo_t* cr, const Layer& layer, cairo_pattern_t* content) {
  cairo_surface_t* group = nullptr;
  cairo_pattern_get_surface(content, &group);
  const double sigma = shadowSigma(cr, layer);
  if (group && cairo_surface_get_type(group) == CAIRO_SURFACE_TYPE_IMAGE &&
      cairo_image_surface_get_format(group) == CAIRO_FORMAT_ARGB32) {
    // The group's pixels sit behind a device offset; a blurred mask is placed by the group
    // pattern's matrix moved by that offset, so that both fall alike.
    double ox = 0;
    double oy = 0;
    cairo_surface_get_device_offset(group, &ox, &oy);
    cairo_matrix_t m;
    cairo_pattern_get_matrix(content, &m);
    m.x0 += ox;
    m.y0 += oy;
    const CairoSurfacePtr blurred = sigma >= 0.5 ? blurredCoverage(group, sigma) : nullptr;
    if (!blurred)
      readCoverage(group);
    if (!reference_)
      clipOutsideOpaqueCoverage(cr, m);
    if (blurred) {
      maskBlurredShadow(cr, layer, blurred.get(), m);
      return;
    }
  }
  // Too little blur to need one: the content's own coverage is the shadow.
  cairo_translate(cr, layer.shadowOffset.width, layer.shadowOffset.height);
  cairo_mask(cr, content);
}

bool ShadowPainter::paintOnBlank(cairo_t* cr, View& view, ViewPainter& content) {
  const Layer& layer = view.layer();
  const double sigma = shadowSigma(cr, layer);
  cairo_surface_t* target = cairo_get_target(cr);
  if (sigma < 0.5 || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
    return false;
  }
  const Rect reach = shadowReach(view);
  cairo_save(cr);
  cairo_rectangle(cr, reach.minX(), reach.minY(), reach.width(), reach.height());
  cairo_clip(cr);
  // The blank surface plays the part of paint()'s group: the content is painted straight into
  // it, and the shadow goes beneath it (content over shadow, the same sum).
  content.paint(cr, view);
  // The shadow goes beneath without the clip: the raster ends where the reach does, and the blur
  // of what lies within the view's bounds fades out well inside it. A clip on a fraction of a
  // pixel would have the shadow painted through a mask of the raster's size. What subviews paint
  // past the bounds casts a shadow the reach cuts, as paint() cuts it: through the clip.
  cairo_restore(cr);
  cairo_save(cr);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double ox = 0;
  double oy = 0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  m.x0 += ox;
  m.y0 += oy;
  const CairoSurfacePtr mask = blurredCoverage(target, sigma);
  const bool cut = coveredOutside(shown(view).bounds, m, cairo_image_surface_get_width(target),
                                  cairo_image_surface_get_height(target));
  if (cut) {
    cairo_rectangle(cr, reach.minX(), reach.minY(), reach.width(), reach.height());
    cairo_clip(cr);
  }
  if (cut || !putShadowBeneath(target, layer, mask.get(), m)) {
    clipOutsideOpaqueCoverage(cr, m);
    setShadowSource(cr, layer);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    maskBlurredShadow(cr, layer, mask.get(), m);
  }
  cairo_restore(cr);
  return true;
}

bool ShadowPainter::coveredOutside(const Rect& bounds,
                                   const cairo_matrix_t& toPixels,
                                   int width,
                                   int height) const {
  const double left = std::floor(toPixels.xx * bounds.minX() + toPixels.x0 + 1e-6);
  const double top = std::floor(toPixels.yy * bounds.minY() + toPixels.y0 + 1e-6);
  const double right = std::ceil(toPixels.xx * bounds.maxX() + toPixels.x0 - 1e-6);
  const double bottom = std::ceil(toPixels.yy * bounds.maxY() + toPixels.y0 - 1e-6);
  if (toPixels.xy != 0 || toPixels.yx != 0 ||
      !(std::abs(left) < 1e6 && std::abs(top) < 1e6 && std::abs(right) < 1e6 &&
        std::abs(bottom) < 1e6)) {
    return true;
  }
  const int x0 = std::clamp(static_cast<int>(left), 0, width);
  const int y0 = std::clamp(static_cast<int>(top), 0, height);
  const int x1 = std::clamp(static_cast<int>(right), x0, width);
  const int y1 = std::clamp(static_cast<int>(bottom), y0, height);
  const auto w = static_cast<std::size_t>(width);
  const auto blankRun = [&](int y, int from, int to) {
    const unsigned char* row = coverage_.data() + static_cast<std::size_t>(y) * w;
    return std::all_of(row + from, row + to, [](unsigned char c) { return c == 0; });
  };
  for (int y = 0; y < height; ++y) {
    if (y < y0 || y >= y1) {
      if (!blankRun(y, 0, width))
        return true;
    } else if (!blankRun(y, 0, x0) || !blankRun(y, x1, width)) {
      return true;
    }
  }
  return false;
}

bool ShadowPainter::putShadowBeneath(cairo_surface_t* target,
                                     const Layer& layer,
                                     cairo_surface_t* mask,
                                     const cairo_matrix_t& toPixels) const {
  // The mask is the raster's own coverage, pixel for pixel; the offset moves it.
  const double dx = layer.shadowOffset.width * toPixels.xx;
  const double dy = layer.shadowOffset.height * toPixels.yy;
  const auto whole = [](double d) {
    return std::abs(d) < 1e6 && std::abs(d - std::round(d)) < 1e-9;
  };
  if (toPixels.xy != 0 || toPixels.yx != 0 || !whole(dx) || !whole(dy) ||
      cairo_surface_get_type(mask) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(mask) != CAIRO_FORMAT_A8) {
    return false;
  }
  const Color paint = shadowPaintOf(layer);
  const std::uint32_t shadow =
      premultipliedPixelOf(paint.red, paint.green, paint.blue, paint.alpha);
  cairo_surface_flush(target);
  const PixelPlane<unsigned char> raster{
      cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target),
      cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
  const PixelPlane<const unsigned char> coverage{
      cairo_image_surface_get_data(mask), cairo_image_surface_get_stride(mask),
      cairo_image_surface_get_width(mask), cairo_image_surface_get_height(mask)};
  kit::putShadowBeneath(raster, coverage, static_cast<int>(std::round(dx)),
                        static_cast<int>(std::round(dy)), shadow, opaqueCoverage_);
  cairo_surface_mark_dirty(target);
  return true;
}

}  // namespace kit
