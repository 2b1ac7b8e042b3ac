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
#include "platform/render/ImageSurfaces.hpp"
#include "platform/render/RasterMemory.hpp"
#include "platform/render/ShadowBlur.hpp"
#include "platform/render/TurnedLayer.hpp"
#include "platform/render/Vectorized.hpp"
#include "platform/ui/DrawingFingerprint.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

namespace {

// The memory under a raster the renderer made. The surface frees it when it goes, unless the
// renderer took it back for its pool.
struct RasterMemory {
  RasterBlock block;
  bool takenBack = false;
};
const cairo_user_data_key_t kRasterMemoryKey{};

void forgetRasterMemory(void* pointer) {
  auto* memory = static_cast<RasterMemory*>(pointer);
  if (!memory->takenBack)
    freeRasterBlock(memory->block);
  delete memory;
}

constexpr double kInvisibleAlpha = 0.001;

bool isVisibleColor(const std::optional<Color>& c) {
  return c && c->alpha > kInvisibleAlpha;
}

bool hasShadow(const View& view) {
  const Layer& layer = view.layer();
  return layer.shadowOpacity > kInvisibleAlpha && isVisibleColor(layer.shadowColor);
}

// Everything a shadowed view paints is cut to this: its bounds grown by the blur's reach and the
// shadow's offset.
Rect shadowReach(const View& view) {
  const Layer& l = view.layer();
  const double margin = 2 * l.shadowRadius + 1;
  return view.bounds().insetBy(-margin - std::abs(l.shadowOffset.width),
                               -margin - std::abs(l.shadowOffset.height));
}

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
cairo_surface_t* unclearedMask(int width, int height) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
  unsigned char* data =
      stride > 0 && height > 0
          ? static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(stride) * height))
          : nullptr;
  if (!data)
    return cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  for (int y = 0; y < height; ++y)
    std::memset(data + static_cast<std::ptrdiff_t>(y) * stride + width, 0,
                static_cast<std::size_t>(stride - width));
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(data, CAIRO_FORMAT_A8, width, height, stride);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &kMaskMemoryKey, data, std::free) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    std::free(data);
    return cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  }
  return surface;
}

// Paints the source of `cr` (the shadow's colour) through `mask`, a blurred coverage whose pixels
// `toPixels` maps user space to, moved by the shadow's offset; lets go of the caller's reference.
// The mask is shared, so its place goes into the pattern's matrix instead of the surface.
void maskBlurredShadow(cairo_t* cr,
                       const Layer& layer,
                       cairo_surface_t* mask,
                       const cairo_matrix_t& toPixels) {
  cairo_translate(cr, layer.shadowOffset.width, layer.shadowOffset.height);
  cairo_pattern_t* blurred = cairo_pattern_create_for_surface(mask);
  cairo_pattern_set_matrix(blurred, &toPixels);
  cairo_mask(cr, blurred);
  cairo_pattern_destroy(blurred);
  cairo_surface_destroy(mask);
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

// What is left of `extents` once `hole` takes a whole band off one side of it (the hole spans it
// across and reaches one end), when the hole does that; empty where the hole covers it all.
std::optional<Rect> bandLeft(const Rect& extents, const Rect& hole) {
  double x0 = extents.minX();
  double y0 = extents.minY();
  double x1 = extents.maxX();
  double y1 = extents.maxY();
  const auto cutEnd = [](double holeMin, double holeMax, double& lo, double& hi) {
    if (holeMin <= lo && holeMax > lo) {
      lo = std::min(hi, holeMax);
      return true;
    }
    if (holeMax >= hi && holeMin < hi) {
      hi = std::max(lo, holeMin);
      return true;
    }
    return false;
  };
  bool band = false;
  if (hole.minX() <= x0 && hole.maxX() >= x1)
    band = cutEnd(hole.minY(), hole.maxY(), y0, y1);
  else if (hole.minY() <= y0 && hole.maxY() >= y1)
    band = cutEnd(hole.minX(), hole.maxX(), x0, x1);
  if (!band)
    return std::nullopt;
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Narrows the clip of `cr` to leave out `hole` (in user coordinates, on whole device pixels).
// Where the hole takes a whole band off one side of what is painted, what is left is one
// rectangle and the clip is that rectangle, so that clipExtents below sees how little is left
// (a list running under an opaque tab bar is not painted there at all).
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

// The alpha (top) bytes of `count` native-endian ARGB32 pixels.
KIT_VECTORIZED void alphaOf(const std::uint32_t* __restrict pixels,
                            unsigned char* __restrict alpha,
                            int count) {
  for (int i = 0; i < count; ++i)
    alpha[i] = static_cast<unsigned char>(pixels[i] >> 24);
}

// Whether `count` bytes from `row` are all 255.
KIT_VECTORIZED bool allFull(const unsigned char* row, int count) {
  unsigned char all = 255;
  for (int i = 0; i < count; ++i)
    all &= row[i];
  return all == 255;
}

}  // namespace

// The run of fully covered pixels across the middle row, as far up and down as whole rows of that
// run are full: a card's body, beneath which its shadow never shows.
PixelBox Renderer::opaqueBoxOf(const unsigned char* coverage, int width, int height) {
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

namespace {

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

// The part of `rect` that rounded corners of `radius` leave whole, on every pixel: inset by 0.3
// of the radius, which puts its corners a hundredth of the radius inside the arcs, and by a point
// more, past the arcs' partly covered edge pixels.
Rect insideRoundedCorners(const Rect& rect, double radius) {
  const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
  const double inset = r > 0 ? 0.3 * r + 1 : 0;
  return rect.insetBy(inset, inset);
}

// The device pixels `rect` (in user space, mapped by the upright `m`) covers whole: its edges
// rounded inward to whole pixels.
struct PixelEdges {
  double x0;
  double y0;
  double x1;
  double y1;
};
PixelEdges wholePixelsOf(const Rect& rect, const cairo_matrix_t& m) {
  return {std::ceil(m.xx * rect.minX() + m.x0 - 1e-6), std::ceil(m.yy * rect.minY() + m.y0 - 1e-6),
          std::floor(m.xx * rect.maxX() + m.x0 + 1e-6),
          std::floor(m.yy * rect.maxY() + m.y0 + 1e-6)};
}

// Whether `region` holds every pixel of a `width` x `height` raster.
bool holdsAll(const cairo_region_t* region, int width, int height) {
  const cairo_rectangle_int_t whole{0, 0, width, height};
  return cairo_region_contains_rectangle(region, &whole) == CAIRO_REGION_OVERLAP_IN;
}

// Clears the pixels of a `width` x `height` ARGB32 raster at `data` that lie outside `written`.
void blankOutside(unsigned char* data,
                  int stride,
                  int width,
                  int height,
                  const cairo_region_t* written) {
  const cairo_rectangle_int_t whole{0, 0, width, height};
  cairo_region_t* blank = cairo_region_create_rectangle(&whole);
  cairo_region_subtract(blank, written);
  for (int i = 0; i < cairo_region_num_rectangles(blank); ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(blank, i, &r);
    for (int y = r.y; y < r.y + r.height; ++y) {
      std::memset(
          data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(r.x) * 4, 0,
          static_cast<std::size_t>(r.width) * 4);
    }
  }
  cairo_region_destroy(blank);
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

  // The mask kept for `key`, referenced for the caller, or null.
  cairo_surface_t* find(const Key& key) {
    std::lock_guard lock(mutex_);
    const auto it = index_.find(key);
    if (it == index_.end())
      return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return cairo_surface_reference(it->second->mask);
  }

  // Keeps `mask` (the cache takes its own reference) for `key`, unless another renderer kept one
  // first; drops the least recently used beyond the budget. Returns the kept mask, referenced
  // for the caller.
  cairo_surface_t* add(const Key& key, cairo_surface_t* mask) {
    std::lock_guard lock(mutex_);
    if (const auto it = index_.find(key); it != index_.end()) {
      order_.splice(order_.begin(), order_, it->second);
      return cairo_surface_reference(it->second->mask);
    }
    order_.push_front(Entry{key, cairo_surface_reference(mask), bytesOf(mask)});
    index_.emplace(key, order_.begin());
    bytes_ += order_.front().bytes;
    while (bytes_ > Renderer::kShadowCacheBytes && order_.size() > 1)
      dropLast();
    return cairo_surface_reference(mask);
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
    cairo_surface_t* mask;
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
    const Entry& last = order_.back();
    bytes_ -= last.bytes;
    cairo_surface_destroy(last.mask);
    index_.erase(last.key);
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

// Whether a subtree drawn with `m` can go through a raster of its own: an offset that is not
// finite, or far beyond any window, cannot be placed by whole pixels.
bool placeable(const cairo_matrix_t& m) {
  return std::isfinite(m.x0) && std::isfinite(m.y0) && std::abs(m.x0) <= 1e7 &&
         std::abs(m.y0) <= 1e7;
}

}  // namespace

Renderer::~Renderer() {
  for (auto& [view, layer] : layers_)
    cairo_surface_destroy(layer.surface);  // null is ignored
  cairo_surface_destroy(keyboard_.surface);
  for (const PooledRaster& pooled : rasterPool_)
    freeRasterBlock(pooled.block);
}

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
  // The keyboard's raster (see paintKeyboard), a row taller where its frame falls within a pixel:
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
  return Surface::adopting(newRaster(std::max(width, 1), std::max(height, 1)), scale_);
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

cairo_surface_t* Renderer::newRaster(int width,
                                     int height,
                                     bool blank,
                                     const cairo_region_t* written) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  if (stride <= 0 || height <= 0 || reference_)
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  // The smallest block that fits, if it wastes no more than the raster needs.
  const auto fit = smallestServing(rasterPool_.begin(), rasterPool_.end(), bytes,
                                   [](const PooledRaster& p) { return p.block.bytes; });
  RasterBlock block;
  const bool reused = fit != rasterPool_.end();
  if (reused) {
    block = fit->block;
    rasterPoolBytes_ -= block.bytes;
    rasterPool_.erase(fit);
  } else if (auto fresh = allocateRaster(bytes)) {
    block = *fresh;
  } else {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  }
  // A block mapped afresh is blank. One used before, or from malloc, is blanked where nothing
  // is painted over whatever is there.
  if (blank && (reused || !block.mapping)) {
    if (written)
      blankOutside(block.data, stride, width, height, written);
    else
      std::memset(block.data, 0, bytes);
  }
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(block.data, CAIRO_FORMAT_ARGB32, width, height, stride);
  auto* memory = new RasterMemory{block};
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &kRasterMemoryKey, memory, forgetRasterMemory) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    freeRasterBlock(block);
    delete memory;
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  }
  return surface;
}

void Renderer::releaseRaster(cairo_surface_t* surface) {
  if (!surface)
    return;
  auto* memory =
      static_cast<RasterMemory*>(cairo_surface_get_user_data(surface, &kRasterMemoryKey));
  if (memory && cairo_surface_get_reference_count(surface) == 1) {
    memory->takenBack = true;
    const PooledRaster pooled{memory->block, frame_};
    cairo_surface_destroy(surface);
    if (pooled.block.bytes > kRasterPoolBytes) {
      freeInBackground(pooled.block);
      return;
    }
    rasterPool_.push_back(pooled);
    rasterPoolBytes_ += pooled.block.bytes;
    trimRasterPool(kRasterPoolBytes, 0);
    return;
  }
  const std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
                            static_cast<std::size_t>(cairo_image_surface_get_height(surface));
  if (bytes < kRasterFreedInBackground || cairo_surface_get_reference_count(surface) > 1)
    cairo_surface_destroy(surface);
  else
    BackgroundQueue::shared().async([surface] { cairo_surface_destroy(surface); });
}

void Renderer::trimRasterPool(std::size_t bytes, std::uint64_t oldestFrame) {
  std::size_t kept = 0;
  while (kept < rasterPool_.size() &&
         (rasterPoolBytes_ > bytes || rasterPool_[kept].frame < oldestFrame)) {
    freeInBackground(rasterPool_[kept].block);
    rasterPoolBytes_ -= rasterPool_[kept].block.bytes;
    ++kept;
  }
  rasterPool_.erase(rasterPool_.begin(), rasterPool_.begin() + static_cast<std::ptrdiff_t>(kept));
}

std::size_t Renderer::cachedLayerCount() const {
  return static_cast<std::size_t>(std::count_if(
      layers_.begin(), layers_.end(), [](const auto& entry) { return entry.second.surface; }));
}

void Renderer::dropPixels(ViewLayer& layer) {
  if (!layer.surface)
    return;
  // Its memory serves the next layer: one painted anew every frame (a card turning as it is
  // dragged) then reuses it.
  releaseRaster(layer.surface);
  layer.surface = nullptr;
  layerBytes_ -= layer.bytes;
  layer.bytes = 0;
}

const std::optional<std::uint64_t>* Renderer::FingerprintMemo::find(const View* view) const {
  if (slots_.empty())
    return nullptr;
  for (std::size_t i = indexOf(view);; i = (i + 1) & (slots_.size() - 1)) {
    const Slot& slot = slots_[i];
    if (slot.generation != generation_)
      return nullptr;
    if (slot.view == view)
      return &slot.print;
  }
}

void Renderer::FingerprintMemo::insert(const View* view, std::optional<std::uint64_t> print) {
  // At most half full, so that a search soon meets an empty slot.
  if (2 * (size_ + 1) > slots_.size()) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, 2 * old.size()), Slot{});
    size_ = 0;
    for (const Slot& slot : old) {
      if (slot.generation == generation_)
        insert(slot.view, slot.print);
    }
  }
  std::size_t i = indexOf(view);
  while (slots_[i].generation == generation_ && slots_[i].view != view)
    i = (i + 1) & (slots_.size() - 1);
  if (slots_[i].generation != generation_)
    ++size_;
  slots_[i] = Slot{view, generation_, print};
}

void Renderer::FingerprintMemo::clear() {
  size_ = 0;
  if (++generation_ == 0) {
    // Once in four billion frames, slots still marked with the generation coming back go.
    std::fill(slots_.begin(), slots_.end(), Slot{});
    generation_ = 1;
  }
}

std::size_t Renderer::FingerprintMemo::indexOf(const View* view) const {
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(view));
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

bool Renderer::drawsItself(View& view) {
  const std::type_info* type = &typeid(view);
  if (const auto it = drawsItself_.find(type); it != drawsItself_.end())
    return it->second;
  cairo_surface_t* probeSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* probeCr = cairo_create(probeSurface);
  bool overrides = true;
  {
    CairoGraphicsContext probe(probeCr);
    overrides = view.overridesDraw(probe);
  }
  cairo_destroy(probeCr);
  cairo_surface_destroy(probeSurface);
  drawsItself_.emplace(type, overrides);
  return overrides;
}

std::optional<std::uint64_t> Renderer::fingerprintOf(View& view) {
  if (const auto* known = fingerprints_.find(&view))
    return *known;
  std::optional<std::uint64_t> result;
  DrawingFingerprint f;
  // The class, by its type_info object (the same one for a view's whole life).
  f.add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&typeid(view))));
  f.add(view.bounds());
  f.add(view.backgroundColor());
  const Layer& layer = view.layer();
  f.add(layer.cornerRadius);
  f.add(view.clipsToBounds());
  f.add(view.paintsBeyondBounds());
  f.add(layer.borderWidth);
  f.add(layer.borderColor);
  f.add(hasShadow(view));
  if (hasShadow(view)) {
    f.add(layer.shadowColor);
    f.add(layer.shadowOpacity);
    f.add(layer.shadowOffset.width);
    f.add(layer.shadowOffset.height);
    f.add(layer.shadowRadius);
  }
  bool known = ControlPainter::addContentState(view, f);
  if (known && drawsItself(view))
    known = view.addDrawnState(f);
  if (known) {
    for (const auto& child : view.subviews()) {
      const bool shown = !child->isHidden() && child->alpha() > kInvisibleAlpha;
      f.add(shown);
      if (!shown)
        continue;
      const auto inner = fingerprintOf(*child);
      if (!inner) {
        known = false;
        break;
      }
      f.add(*inner);
      f.add(child->center().x);
      f.add(child->center().y);
      f.add(child->transform());
      f.add(child->alpha());
    }
  }
  if (known)
    result = f.value();
  fingerprints_.insert(&view, result);
  return result;
}

std::optional<Rect> Renderer::inkOf(View& view) {
  const Rect b = view.bounds();
  if (hasShadow(view)) {
    // Everything a shadowed view paints is cut to the shadow's reach (see paintShadowed).
    return shadowReach(view);
  }
  std::optional<Rect> content = ControlPainter::contentInk(view, scale_);
  // A kind that draws itself and gives its state draws within its bounds.
  if (!content || (drawsItself(view) && !fingerprintOf(view)))
    return std::nullopt;
  Rect ink = content->unionWith(b);
  for (const auto& child : view.subviews()) {
    if (child->isHidden() || child->alpha() <= kInvisibleAlpha)
      continue;
    const auto inner = inkOf(*child);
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

void Renderer::clipOutsideOpaqueCoverage(cairo_t* cr, const cairo_matrix_t& toPixels) const {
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

void Renderer::readCoverage(cairo_surface_t* group) {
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

cairo_surface_t* Renderer::blurredCoverage(cairo_surface_t* group, double sigma) {
  readCoverage(group);
  const int width = cairo_image_surface_get_width(group);
  const int height = cairo_image_surface_get_height(group);
  const auto w = static_cast<std::size_t>(width);
  const SharedShadows::Key key{width, height, hashBytes(coverage_.data(), coverage_.size()), sigma};
  if (cairo_surface_t* kept = reference_ ? nullptr : sharedShadows().find(key))
    return kept;
  cairo_surface_t* mask = unclearedMask(width, height);
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; y < height; ++y)
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride,
                coverage_.data() + static_cast<std::size_t>(y) * w, w);
  blurAlpha(data, width, height, stride, sigma, blurScratch_);
  cairo_surface_mark_dirty(mask);
  ++shadowsBlurred_;
  if (reference_)
    return mask;
  cairo_surface_t* kept = sharedShadows().add(key, mask);
  cairo_surface_destroy(mask);
  return kept;
}

std::size_t Renderer::cachedShadowCount() {
  return sharedShadows().count();
}

std::size_t Renderer::cachedShadowBytes() {
  return sharedShadows().bytes();
}

std::optional<std::uint64_t> Renderer::frameFingerprint(View& view) {
  fingerprints_.clear();
  auto print = fingerprintOf(view);
  fingerprints_.clear();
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
  fingerprints_.clear();
  if (!reference_)
    preparePictures(cr, view);
  paintView(cr, view, true);
  if (dynamic_cast<Window*>(&view) && Keyboard::isVisible()) {
    paintKeyboard(cr);
  } else if (keyboard_.surface) {
    releaseRaster(keyboard_.surface);
    keyboard_.surface = nullptr;
  }
  fingerprints_.clear();
  ImageSurfaces::finishPrepared();
  trimLayers();
}

void Renderer::preparePictures(cairo_t* cr, View& root) {
  if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE)
    return;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (!(m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0))
    return;
  picturesAhead_.clear();
  findPictures(root, m, CairoGraphicsContext::deviceClipExtents(cr), true);
  // One picture is resampled as soon by the main thread as by a worker it would wait for. The
  // last are asked for first: the main thread draws those it reaches before a worker has started
  // on them itself, and meets the workers about the middle.
  if (picturesAhead_.size() >= 2) {
    for (auto p = picturesAhead_.rbegin(); p != picturesAhead_.rend(); ++p)
      CairoGraphicsContext::prepareImage(p->image, p->rect, p->toDevice, p->clip);
    ImageSurfaces::startPrepared();
  }
  picturesAhead_.clear();
}

void Renderer::findPictures(View& view, cairo_matrix_t m, Rect clip, bool isRoot) {
  if (view.isHidden() || view.alpha() <= kInvisibleAlpha)
    return;
  const Rect b = view.bounds();
  if (!isRoot) {
    if (!view.transform().isIdentity())
      return;
    // As paintView places it, step by step, so that the same arithmetic gives the same matrix.
    const Point c = view.center();
    cairo_matrix_translate(&m, c.x, c.y);
    cairo_matrix_translate(&m, -b.width() / 2 - b.minX(), -b.height() / 2 - b.minY());
  }
  const auto onDevice = [&m](const Rect& r) {
    return Rect(m.xx * r.minX() + m.x0, m.yy * r.minY() + m.y0, m.xx * r.width(),
                m.yy * r.height());
  };
  const Rect bounds = onDevice(b);
  // Outside what is painted, a view whose ink stays within its bounds or its shadow's reach is
  // passed over with its subtree, as paintView does.
  if (!onDevice(hasShadow(view) ? shadowReach(view) : b).intersects(clip) &&
      (hasShadow(view) || view.clipsToBounds() || view.subviews().empty())) {
    return;
  }
  if (const auto it = layers_.find(&view);
      it != layers_.end() && it->second.surface && fingerprintOf(view) == it->second.fingerprint) {
    return;
  }
  // A shadowed view is painted whole (through a layer of its own), as far as its shadow reaches.
  if (hasShadow(view))
    clip = onDevice(shadowReach(view));
  if (view.clipsToBounds()) {
    // The clip a view sets is rounded out to whole pixels, as Cairo reports it.
    const double left = std::max(clip.minX(), std::floor(bounds.minX()));
    const double top = std::max(clip.minY(), std::floor(bounds.minY()));
    const double right = std::min(clip.maxX(), std::ceil(bounds.maxX()));
    const double bottom = std::min(clip.maxY(), std::ceil(bounds.maxY()));
    if (right <= left || bottom <= top)
      return;
    clip = Rect(left, top, right - left, bottom - top);
  }
  if (const auto* imageView = dynamic_cast<const ImageView*>(&view)) {
    auto image = imageView->displayedImage();
    if (image && !(imageView->templateTint() &&
                   image->renderingMode() == Image::RenderingMode::alwaysTemplate)) {
      const Rect rect = ControlPainter::imageRect(view.contentMode(), image->size(), b);
      // A picture past the bounds of a view that does not clip is cut at them all the same
      // (see ControlPainter::paintContent), on whole pixels as Cairo reports the clip.
      Rect pictureClip = clip;
      if (!view.clipsToBounds() && !view.paintsBeyondBounds() && !b.contains(rect)) {
        const double left = std::max(clip.minX(), std::floor(bounds.minX()));
        const double top = std::max(clip.minY(), std::floor(bounds.minY()));
        const double right = std::min(clip.maxX(), std::ceil(bounds.maxX()));
        const double bottom = std::min(clip.maxY(), std::ceil(bounds.maxY()));
        pictureClip = Rect(left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
      }
      if (!pictureClip.isEmpty())
        picturesAhead_.push_back(PictureAhead{std::move(image), rect, m, pictureClip});
    }
  }
  // A subview a later sibling covers whole with its opaque background (a screen under the one
  // presented over it) is not painted.
  const auto& children = view.subviews();
  if (children.size() < 2 || children.size() > kMaxOccludingSiblings) {
    for (const auto& child : children)
      findPictures(*child, m, clip, false);
    return;
  }
  // Which are covered is found from the last back, with the covers of those after each gathered
  // as it goes; the subviews are then walked in the order they are painted. The scratch is kept
  // from frame to frame, one for each depth of the walk.
  if (findDepth_ == coverScratch_.size())
    coverScratch_.emplace_back();
  auto& [covers, covered] = coverScratch_[findDepth_];
  covers.clear();
  covered.assign(children.size(), false);
  for (std::size_t i = children.size(); i-- > 0;) {
    const Rect frame = children[i]->frame();
    covered[i] = std::any_of(covers.begin(), covers.end(),
                             [&](const Rect& cover) { return cover.contains(frame); });
    addCovers(*children[i], covers);
  }
  ++findDepth_;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!coverScratch_[findDepth_ - 1].second[i])
      findPictures(*children[i], m, clip, false);
  }
  --findDepth_;
}

void Renderer::trimLayers() {
  // Layers of views that are gone are dropped; then, over the budget, the least recently used
  // lose their pixels (those of this frame last).
  for (auto it = layers_.begin(); it != layers_.end();) {
    if (it->second.view.expired()) {
      dropPixels(it->second);
      it = layers_.erase(it);
    } else {
      ++it;
    }
  }
  if (frame_ > kRasterPoolFrames)
    trimRasterPool(kRasterPoolBytes, frame_ - kRasterPoolFrames);
  if (layerBytes_ <= kLayerCacheBytes)
    return;
  std::vector<ViewLayer*> kept;
  for (auto& [view, layer] : layers_) {
    if (layer.surface)
      kept.push_back(&layer);
  }
  std::sort(kept.begin(), kept.end(),
            [](const ViewLayer* a, const ViewLayer* b) { return a->lastFrame < b->lastFrame; });
  for (ViewLayer* layer : kept) {
    if (layerBytes_ <= kLayerCacheBytes)
      break;
    dropPixels(*layer);
  }
}

std::size_t Renderer::cachedLayerBytes() const {
  return layerBytes_;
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
      ink = inkOf(view);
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
    if (const auto ink = reference_ ? std::nullopt : inkOf(view)) {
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
    paintShadowed(cr, view);
  else
    paintLayerAndContent(cr, view);
}

bool Renderer::showsOnlyKeptLayers(View& view) {
  if (layerDepth_ > 0)
    return false;
  std::size_t budget = kMaxKeptLayersShownDirectly;
  return showsOnlyKeptLayers(view, budget);
}

bool Renderer::showsOnlyKeptLayers(View& view, std::size_t& budget) {
  if (hasShadow(view) || view.layer().borderWidth > 0 || !ControlPainter::paintsNoContent(view) ||
      drawsItself(view)) {
    return false;
  }
  for (const auto& child : view.subviews()) {
    if (child->isHidden() || child->alpha() <= kInvisibleAlpha)
      continue;
    const auto it = layers_.find(child.get());
    if (it != layers_.end() && it->second.surface &&
        it->second.fingerprint == fingerprintOf(*child)) {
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
  const auto print = upright && plain ? std::nullopt : fingerprintOf(view);
  if (!print) {
    if (const auto it = layers_.find(&view); it != layers_.end()) {
      dropPixels(it->second);
      it->second.lastFrame = 0;
    }
    return false;
  }
  auto [it, added] = layers_.try_emplace(&view);
  ViewLayer* layer = &it->second;
  const auto owner = view.weak_from_this();
  if (!added && (layer->view.owner_before(owner) || owner.owner_before(layer->view))) {
    // Another view lived at this address before.
    dropPixels(*layer);
    *layer = ViewLayer{};
    added = true;
  }
  if (layer->view.expired())
    layer->view = owner;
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
    dropPixels(*layer);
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
    const auto ink = inkOf(view);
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
    cairo_region_t* covered = coveredPixels(view, lm, width, height);
    const bool opaque = !hasShadow(view) && holdsAll(covered, width, height);
    cairo_surface_t* surface = newRaster(width, height, !opaque, covered);
    cairo_region_destroy(covered);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return false;
    }
    cairo_t* lc = cairo_create(surface);
    cairo_set_matrix(lc, &lm);
    // `layer` stays valid: painting the subtree adds entries but erases none.
    const ImageSurfaces::KeptPainting kept;
    ++layerDepth_;
    const auto outerOffset = screenOffset_;
    if (onScreen)
      screenOffset_ = std::pair{offsetX + originX + left, offsetY + originY + top};
    else
      screenOffset_.reset();
    // Painted on the blank raster, a shadowed view's coverage is the raster's own: the box
    // its reading found opaque stays so.
    const bool shadowedOnBlank = hasShadow(view) && paintShadowedOnBlank(lc, view);
    layer->opaqueBox = shadowedOnBlank ? opaqueCoverage_ : PixelBox{};
    if (!shadowedOnBlank)
      paintSubtree(lc, view);
    screenOffset_ = outerOffset;
    --layerDepth_;
    cairo_destroy(lc);
    cairo_surface_flush(surface);
    layer->surface = surface;
    layer->bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
                   static_cast<std::size_t>(height);
    layer->left = left;
    layer->top = top;
    layer->opaque = opaque;
    if (partial)
      recordPlacement();
    else
      layer->partial = false;
    layerBytes_ += layer->bytes;
    ++layersPainted_;
  }
  cairo_save(cr);
  if (upright) {
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, layer->surface, std::floor(m.x0) + layer->left,
                             std::floor(m.y0) + layer->top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // Over what is below, an opaque raster gives its own pixels: they are copied rather than
    // blended (a third less work for a screen's layer), and nothing past the raster is touched.
    // So does a raster's box known to be opaque; the rest of it is blended.
    const double x = std::floor(m.x0) + layer->left;
    const double y = std::floor(m.y0) + layer->top;
    const PixelBox& box = layer->opaqueBox;
    if (layer->opaque && view.alpha() >= 1) {
      cairo_rectangle(cr, x, y, cairo_image_surface_get_width(layer->surface),
                      cairo_image_surface_get_height(layer->surface));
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
    if (compositeTurnedLayer(cr, layer->surface, layerToDevice, view.alpha())) {
      cairo_restore(cr);
      ++layersComposited_;
      return true;
    }
    cairo_set_source_surface(cr, layer->surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  }
  if (view.alpha() < 1)
    cairo_paint_with_alpha(cr, view.alpha());
  else
    cairo_paint(cr);
  cairo_restore(cr);
  ++layersComposited_;
  if (bigShadow)
    dropPixels(*layer);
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
  if (!fingerprintOf(view))
    return false;
  const auto ink = inkOf(view);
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
    // Resampled as the normal way resamples a turned layer (compositeTurnedLayer, whose own
    // tests hold it to cairo's filter), so that the two differ only in what they paint.
    cairo_matrix_t layerToDevice;
    cairo_get_matrix(cr, &layerToDevice);
    if (compositeTurnedLayer(cr, surface, layerToDevice, view.alpha())) {
      cairo_restore(cr);
      cairo_surface_destroy(surface);
      return true;
    }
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

void Renderer::paintShadowed(cairo_t* cr, View& view) {
  const Layer& layer = view.layer();
  cairo_save(cr);
  // The content is painted once into a group; its coverage, offset and blurred, is the shadow.
  const Rect reach = shadowReach(view);
  cairo_rectangle(cr, reach.minX(), reach.minY(), reach.width(), reach.height());
  cairo_clip(cr);
  cairo_push_group(cr);
  paintLayerAndContent(cr, view);
  cairo_pattern_t* content = cairo_pop_group(cr);

  setShadowSource(cr, layer);
  cairo_surface_t* group = nullptr;
  cairo_pattern_get_surface(content, &group);
  const double sigma = shadowSigma(cr, layer);
  cairo_save(cr);
  bool masked = false;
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
    cairo_surface_t* blurred = sigma >= 0.5 ? blurredCoverage(group, sigma) : nullptr;
    if (!blurred)
      readCoverage(group);
    if (!reference_)
      clipOutsideOpaqueCoverage(cr, m);
    if (blurred) {
      maskBlurredShadow(cr, layer, blurred, m);
      masked = true;
    }
  }
  if (!masked) {
    // Too little blur to need one: the content's own coverage is the shadow.
    cairo_translate(cr, layer.shadowOffset.width, layer.shadowOffset.height);
    cairo_mask(cr, content);
  }
  cairo_restore(cr);
  cairo_set_source(cr, content);
  cairo_paint(cr);
  cairo_pattern_destroy(content);
  cairo_restore(cr);
}

bool Renderer::paintShadowedOnBlank(cairo_t* cr, View& view) {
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
  // The blank surface plays the part of paintShadowed's group: the content is painted straight
  // into it, and the shadow goes beneath it (content over shadow, the same sum).
  paintLayerAndContent(cr, view);
  // The shadow goes beneath without the clip: the raster ends where the reach does, and the blur
  // of what lies within the view's bounds fades out well inside it. A clip on a fraction of a
  // pixel would have the shadow painted through a mask of the raster's size. What subviews paint
  // past the bounds casts a shadow the reach cuts, as paintShadowed cuts it: through the clip.
  cairo_restore(cr);
  cairo_save(cr);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double ox = 0;
  double oy = 0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  m.x0 += ox;
  m.y0 += oy;
  cairo_surface_t* mask = blurredCoverage(target, sigma);
  const bool cut = coveredOutside(view.bounds(), m, cairo_image_surface_get_width(target),
                                  cairo_image_surface_get_height(target));
  if (cut) {
    cairo_rectangle(cr, reach.minX(), reach.minY(), reach.width(), reach.height());
    cairo_clip(cr);
  }
  if (cut || !putShadowBeneath(target, layer, mask, m)) {
    clipOutsideOpaqueCoverage(cr, m);
    setShadowSource(cr, layer);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    maskBlurredShadow(cr, layer, mask, m);
  }
  cairo_restore(cr);
  return true;
}

bool Renderer::coveredOutside(const Rect& bounds,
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

bool Renderer::putShadowBeneath(cairo_surface_t* target,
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
  cairo_surface_destroy(mask);
  return true;
}

std::optional<std::vector<Rect>> Renderer::uncoveredBackground(cairo_t* cr, View& view) {
  const auto& children = view.subviews();
  if (children.empty() || children.size() > kMaxOccludingSiblings)
    return std::nullopt;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0)
    return std::nullopt;
  const auto shown = view.bounds().intersection(clipExtents(cr));
  if (!shown)
    return std::nullopt;
  // The device pixels the fill may touch, out to whole pixels.
  const double x0 = std::floor(m.xx * shown->minX() + m.x0 + 1e-6);
  const double y0 = std::floor(m.yy * shown->minY() + m.y0 + 1e-6);
  const double x1 = std::ceil(m.xx * shown->maxX() + m.x0 - 1e-6);
  const double y1 = std::ceil(m.yy * shown->maxY() + m.y0 - 1e-6);
  if (!(std::abs(x0) < 1e6 && std::abs(y0) < 1e6 && std::abs(x1) < 1e6 && std::abs(y1) < 1e6))
    return std::nullopt;
  // What of them the subviews' opaque backgrounds cover, in to whole pixels: there the subviews
  // replace whatever was below.
  std::vector<Rect> covers;
  for (const auto& child : children)
    addCovers(*child, covers);
  const cairo_rectangle_int_t box{static_cast<int>(x0), static_cast<int>(y0),
                                  static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  cairo_region_t* left = cairo_region_create_rectangle(&box);
  for (const auto& cover : covers) {
    const PixelEdges whole = wholePixelsOf(cover, m);
    const double cx0 = std::max(x0, whole.x0);
    const double cy0 = std::max(y0, whole.y0);
    const double cx1 = std::min(x1, whole.x1);
    const double cy1 = std::min(y1, whole.y1);
    if (cx1 - cx0 < 8 || cy1 - cy0 < 8)
      continue;
    const cairo_rectangle_int_t r{static_cast<int>(cx0), static_cast<int>(cy0),
                                  static_cast<int>(cx1 - cx0), static_cast<int>(cy1 - cy0)};
    cairo_region_subtract_rectangle(left, &r);
  }
  std::vector<Rect> uncovered(static_cast<std::size_t>(cairo_region_num_rectangles(left)));
  double leftArea = 0;
  for (int i = 0; i < cairo_region_num_rectangles(left); ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(left, i, &r);
    leftArea += static_cast<double>(r.width) * r.height;
    uncovered[static_cast<std::size_t>(i)] =
        Rect((r.x - m.x0) / m.xx, (r.y - m.y0) / m.yy, r.width / m.xx, r.height / m.yy);
  }
  cairo_region_destroy(left);
  // Not worth a clip of its own when little is covered.
  if (leftArea > 0.75 * box.width * box.height)
    return std::nullopt;
  // Where a clip only partly covers a pixel, the subview does not replace it whole: only a clip
  // of rectangles on whole device pixels lets the fill go there.
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  bool whole = clip->status == CAIRO_STATUS_SUCCESS;
  for (int i = 0; whole && i < clip->num_rectangles; ++i) {
    const cairo_rectangle_t& r = clip->rectangles[i];
    const double edges[] = {m.xx * r.x + m.x0, m.yy * r.y + m.y0, m.xx * (r.x + r.width) + m.x0,
                            m.yy * (r.y + r.height) + m.y0};
    for (const double edge : edges)
      whole = whole && std::abs(edge - std::round(edge)) < 1e-6;
  }
  cairo_rectangle_list_destroy(clip);
  if (!whole)
    return std::nullopt;
  return uncovered;
}

void Renderer::paintLayerAndContent(cairo_t* cr, View& view) {
  const Layer& layer = view.layer();
  const Rect b = view.bounds();
  // A background is not painted where subviews cover it with their own opaque ones.
  if (isVisibleColor(view.backgroundColor())) {
    const auto uncovered =
        reference_ ? std::nullopt : uncoveredBackground(cr, view);
    if (!uncovered || !uncovered->empty()) {
      cairo_save(cr);
      const Color c = *view.backgroundColor();
      cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
      if (uncovered && layer.cornerRadius <= 0) {
        // Square, it is filled as the rectangles left: on whole pixels but for its own edges,
        // which cairo covers exactly as it would the whole background's.
        for (const Rect& r : *uncovered) {
          if (const auto part = r.intersection(b))
            cairo_rectangle(cr, part->minX(), part->minY(), part->width(), part->height());
        }
      } else {
        if (uncovered) {
          for (const Rect& r : *uncovered)
            cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
          cairo_clip(cr);
        }
        CairoGraphicsContext::roundedRect(cr, b, layer.cornerRadius);
      }
      cairo_fill(cr);
      cairo_restore(cr);
    }
  }
  cairo_save(cr);
  if (view.clipsToBounds()) {
    CairoGraphicsContext::roundedRect(cr, b, layer.cornerRadius);
    cairo_clip(cr);
  }
  ControlPainter::paintContent(cr, view, scale_);
  {
    cairo_save(cr);
    // What a kind draws itself is cut at its bounds too, unless it paints beyond them.
    if (!view.clipsToBounds() && !view.paintsBeyondBounds() && drawsItself(view)) {
      cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
      cairo_clip(cr);
    }
    CairoGraphicsContext context(cr);
    const auto visible = b.intersection(clipExtents(cr));
    if (visible)
      view.draw(context, *visible);
    cairo_restore(cr);
  }
  // The list may change while painting calls back into views; paint a copy.
  const auto children = view.subviews();
  paintChildren(cr, children);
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

void Renderer::clipCovers(View& view, std::vector<Rect>& covers) {
  if (!view.clipsToBounds())
    return;
  const Rect inside = insideRoundedCorners(view.bounds(), view.layer().cornerRadius);
  std::size_t kept = 0;
  for (const Rect& cover : covers) {
    if (const auto part = cover.intersection(inside))
      covers[kept++] = *part;
  }
  covers.resize(kept);
}

void Renderer::addCovers(View& child, std::vector<Rect>& covers) {
  std::size_t budget = kMaxCoverSearch;
  addCovers(child, covers, kMaxCoverDepth, budget);
}

void Renderer::addCovers(View& child, std::vector<Rect>& covers, int depth, std::size_t& budget) {
  if (const auto cover = opaqueCover(child)) {
    covers.push_back(*cover);
    return;
  }
  if (depth == 0 || child.isHidden() || child.alpha() < 1 ||
      isVisibleColor(child.backgroundColor()) || !child.transform().isIdentity() ||
      child.subviews().size() > std::min(kMaxOccludingSiblings, budget)) {
    return;
  }
  budget -= child.subviews().size();
  const std::size_t first = covers.size();
  for (const auto& grandchild : child.subviews())
    addCovers(*grandchild, covers, depth - 1, budget);
  // From the child's coordinates to its superview's, inside a clip's rounded corners. A shadowed
  // child paints nothing past its shadow's reach, however far what it holds goes.
  const Rect frame = child.frame();
  const Rect inner = child.bounds();
  const Rect clip = insideRoundedCorners(frame, child.layer().cornerRadius);
  const bool shadowed = hasShadow(child);
  const Rect reach = shadowed ? shadowReach(child) : inner;
  std::size_t kept = first;
  for (std::size_t i = first; i < covers.size(); ++i) {
    std::optional<Rect> cover = shadowed ? covers[i].intersection(reach) : covers[i];
    if (cover)
      cover = cover->offsetBy(frame.minX() - inner.minX(), frame.minY() - inner.minY());
    if (cover && child.clipsToBounds())
      cover = cover->intersection(clip);
    if (cover)
      covers[kept++] = *cover;
  }
  covers.resize(kept);
}

bool Renderer::paintsEveryPixel(View& root, double scale) {
  if (root.isHidden() || root.alpha() < 1)
    return false;
  const Rect b = root.bounds();
  const auto [width, height] = framePixelSize(root, scale);
  cairo_matrix_t toPixels;
  cairo_matrix_init(&toPixels, scale, 0, 0, scale, -scale * b.minX(), -scale * b.minY());
  cairo_region_t* covered = coveredPixels(root, toPixels, width, height);
  const bool all = holdsAll(covered, width, height);
  cairo_region_destroy(covered);
  return all;
}

cairo_region_t* Renderer::coveredPixels(View& view,
                                        const cairo_matrix_t& toPixels,
                                        int width,
                                        int height) {
  cairo_region_t* region = cairo_region_create();
  // Rounded corners that cut what the view holds leave pixels unpainted.
  if (view.clipsToBounds() && view.layer().cornerRadius > 0)
    return region;
  std::vector<Rect> covers;
  if (const auto part = opaquePartOf(view))
    covers.push_back(*part);
  for (const auto& child : view.subviews())
    addCovers(*child, covers);
  clipCovers(view, covers);
  for (const Rect& cover : covers) {
    const PixelEdges whole = wholePixelsOf(cover, toPixels);
    const double x0 = std::max(0.0, whole.x0);
    const double y0 = std::max(0.0, whole.y0);
    const double x1 = std::min(static_cast<double>(width), whole.x1);
    const double y1 = std::min(static_cast<double>(height), whole.y1);
    if (x1 <= x0 || y1 <= y0)
      continue;
    const cairo_rectangle_int_t r{static_cast<int>(x0), static_cast<int>(y0),
                                  static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    cairo_region_union_rectangle(region, &r);
  }
  return region;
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
      children.size() > kMaxOccludingSiblings) {
    for (const auto& child : children)
      paintView(cr, *child, false);
    return;
  }
  std::vector<std::optional<Rect>> covers(children.size());
  std::vector<Rect> found;
  for (std::size_t i = 0; i < children.size(); ++i) {
    found.clear();
    addCovers(*children[i], found);
    double area = 0;
    for (const Rect& cover : found) {
      const auto [x0, y0, x1, y1] = wholePixelsOf(cover, m);
      if (x1 - x0 < 8 || y1 - y0 < 8 || (x1 - x0) * (y1 - y0) <= area)
        continue;
      area = (x1 - x0) * (y1 - y0);
      covers[i] = Rect((x0 - m.x0) / m.xx, (y0 - m.y0) / m.yy, (x1 - x0) / m.xx, (y1 - y0) / m.yy);
    }
  }
  std::optional<Rect> shown;
  for (std::size_t i = 0; i < children.size(); ++i) {
    View& child = *children[i];
    const Rect frame = child.frame();
    std::optional<Rect> hole;
    double area = 0;
    for (std::size_t j = i + 1; j < children.size(); ++j) {
      if (!covers[j])
        continue;
      const auto overlap = covers[j]->intersection(frame);
      if (overlap && overlap->width() * overlap->height() > area) {
        area = overlap->width() * overlap->height();
        hole = covers[j];
      }
    }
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
    if (const auto ink = overFrame ? inkOf(child) : std::nullopt) {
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

std::optional<Rect> Renderer::opaquePartOf(View& view) {
  const Rect b = view.bounds();
  const Rect inner = insideRoundedCorners(b, view.layer().cornerRadius);
  std::optional<Rect> part;
  if (view.backgroundColor() && view.backgroundColor()->alpha >= 1) {
    part = inner;
  } else if (auto* imageView = dynamic_cast<ImageView*>(&view)) {
    // An opaque picture drawn as it is (not as a tinted mask), where it lies within the view; a
    // picture cairo cannot hold (over 32767 pixels a side) is not drawn at all.
    const auto image = imageView->displayedImage();
    constexpr int kLargestSide = 32767;
    if (image && image->isOpaque() && image->pixelWidth() <= kLargestSide &&
        image->pixelHeight() <= kLargestSide &&
        !(imageView->templateTint() &&
          image->renderingMode() == Image::RenderingMode::alwaysTemplate)) {
      part = ControlPainter::imageRect(view.contentMode(), image->size(), b)
                 .intersection(view.clipsToBounds() ? inner : b);
    }
  }
  if (!part || part->width() <= 0 || part->height() <= 0)
    return std::nullopt;
  return part;
}

std::optional<Rect> Renderer::opaqueCover(View& view) {
  if (view.isHidden() || view.alpha() < 1)
    return std::nullopt;
  const auto part = opaquePartOf(view);
  if (!part)
    return std::nullopt;
  const Rect b = view.bounds();
  const Rect inner = *part;
  const AffineTransform t = view.transform();
  const Point c = view.center();
  if (t.b == 0 && t.c == 0) {
    if (t.a <= 0 || t.d <= 0)
      return std::nullopt;
    const Rect centred = inner.offsetBy(-b.minX() - b.width() / 2, -b.minY() - b.height() / 2);
    return t.apply(centred).offsetBy(c.x, c.y);
  }
  // A rotation (with one scale): the largest rectangle of the same shape, upright, inside the
  // turned one, about the same centre.
  const double scale = std::hypot(t.a, t.b);
  if (scale <= 0 || std::abs(t.a - t.d) > 1e-9 * scale || std::abs(t.b + t.c) > 1e-9 * scale)
    return std::nullopt;
  const double cosine = std::abs(t.a) / scale;
  const double sine = std::abs(t.b) / scale;
  const double a = inner.width() / 2;
  const double h = inner.height() / 2;
  const double fit = std::min(a / (a * cosine + h * sine), h / (a * sine + h * cosine));
  // The inner rectangle's centre, turned with the view.
  const double ox = inner.midX() - b.midX();
  const double oy = inner.midY() - b.midY();
  const double cx = c.x + t.a * ox + t.c * oy + t.tx;
  const double cy = c.y + t.b * ox + t.d * oy + t.ty;
  const double w = 2 * a * fit * scale;
  const double hh = 2 * h * fit * scale;
  return Rect(cx - w / 2, cy - hh / 2, w, hh);
}

void Renderer::paintKeyboard(cairo_t* cr) {
  const Rect frame = Keyboard::shownFrame();
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (reference_ || m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || frame.isEmpty()) {
    ControlPainter::paintKeyboard(cr, frame);
    return;
  }
  // Its keys and their titles cost a millisecond or more to paint, the same every frame.
  double x0 = frame.minX();
  double y0 = frame.minY();
  double x1 = frame.maxX();
  double y1 = frame.maxY();
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  if (!(std::abs(x0) < 1e6 && std::abs(y0) < 1e6 && std::abs(x1) < 1e6 && std::abs(y1) < 1e6)) {
    ControlPainter::paintKeyboard(cr, frame);
    return;
  }
  const double left = std::floor(x0);
  const double top = std::floor(y0);
  const double phaseX = x0 - left;
  const double phaseY = y0 - top;
  KeyboardLayer& kept = keyboard_;
  if (!kept.surface || kept.frame.size != frame.size || kept.scaleX != m.xx ||
      kept.scaleY != m.yy || kept.phaseX != phaseX || kept.phaseY != phaseY) {
    releaseRaster(kept.surface);
    kept.surface =
        newRaster(static_cast<int>(std::ceil(x1) - left), static_cast<int>(std::ceil(y1) - top));
    if (cairo_surface_status(kept.surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(kept.surface);
      kept.surface = nullptr;
      ControlPainter::paintKeyboard(cr, frame);
      return;
    }
    cairo_t* lc = cairo_create(kept.surface);
    cairo_matrix_t lm;
    cairo_matrix_init(&lm, m.xx, 0, 0, m.yy, phaseX - m.xx * frame.minX(),
                      phaseY - m.yy * frame.minY());
    cairo_set_matrix(lc, &lm);
    ControlPainter::paintKeyboard(lc, frame);
    cairo_destroy(lc);
    cairo_surface_flush(kept.surface);
    kept.frame = frame;
    kept.scaleX = m.xx;
    kept.scaleY = m.yy;
    kept.phaseX = phaseX;
    kept.phaseY = phaseY;
    ++layersPainted_;
  }
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, kept.surface, left, top);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  ++layersComposited_;
}

}  // namespace kit
