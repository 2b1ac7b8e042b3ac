#include "platform/render/TurnedLayer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/render/CairoHandles.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace kit {

#if defined(__SSE2__)

namespace {

// Sub-pixel positions in 1/65536 of a layer pixel.
constexpr int kFractionBits = 16;
constexpr double kOne = 1 << kFractionBits;

// The four layer pixels round a sample, each pair side by side as in memory, filtered with
// 8-bit weights (`fx`, `fy` of 256 towards the right and lower pixels), scaled by `globalAlpha`
// (of 256) and laid over `dest`. All premultiplied.
inline std::uint32_t resampleOver(std::uint64_t upper,
                                  std::uint64_t lower,
                                  int fx,
                                  int fy,
                                  int globalAlpha,
                                  std::uint32_t dest) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(128);
  const __m128i up = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(upper)), zero);
  const __m128i down = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(lower)), zero);
  // Down the columns: at most 255 * 256, which a 16-bit lane holds.
  __m128i column = _mm_add_epi16(_mm_mullo_epi16(up, _mm_set1_epi16(static_cast<short>(256 - fy))),
                                 _mm_mullo_epi16(down, _mm_set1_epi16(static_cast<short>(fy))));
  column = _mm_srli_epi16(_mm_add_epi16(column, half), 8);
  // Across: the left pixel's channels in lanes 0-3, the right one's in 4-7.
  const auto wl = static_cast<short>(256 - fx);
  const auto wr = static_cast<short>(fx);
  __m128i pixel = _mm_mullo_epi16(column, _mm_set_epi16(wr, wr, wr, wr, wl, wl, wl, wl));
  pixel = _mm_add_epi16(pixel, _mm_srli_si128(pixel, 8));
  pixel = _mm_srli_epi16(_mm_add_epi16(pixel, half), 8);
  if (globalAlpha < 256) {
    pixel = _mm_mullo_epi16(pixel, _mm_set1_epi16(static_cast<short>(globalAlpha)));
    pixel = _mm_srli_epi16(_mm_add_epi16(pixel, half), 8);
  }
  const int sourceAlpha = _mm_extract_epi16(pixel, 3);
  const auto source = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, zero)));
  if (source == 0)
    return dest;
  if (sourceAlpha >= 255)
    return source;
  // Over: what is there, times what the source leaves uncovered, divided by 255 with rounding.
  __m128i below = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dest)), zero);
  below = _mm_mullo_epi16(below, _mm_set1_epi16(static_cast<short>(255 - sourceAlpha)));
  below = _mm_add_epi16(below, half);
  below = _mm_srli_epi16(_mm_add_epi16(below, _mm_srli_epi16(below, 8)), 8);
  return static_cast<std::uint32_t>(
      _mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(pixel, below), zero)));
}

struct Span {
  int first = 0;
  int last = -1;  // inclusive; empty when last < first
};

// The target pixels of a row (from `x0` to `x1`, inclusive) whose samples at `s + x * ds` can
// fall within (-1, size): outside it all four pixels round the sample are outside the layer.
Span within(double s, double ds, int size, int x0, int x1) {
  Span span{x0, x1};
  if (ds == 0) {
    if (!(s > -1 && s < size))
      span.last = x0 - 1;
    return span;
  }
  double a = (-1 - s) / ds;
  double b = (size - s) / ds;
  if (a > b)
    std::swap(a, b);
  // A pixel to spare each side; each pixel is checked again as it is painted.
  const double lo = static_cast<double>(x0);
  const double hi = static_cast<double>(x1);
  span.first = static_cast<int>(std::clamp(std::floor(a) - 1, lo, hi + 1));
  span.last = static_cast<int>(std::clamp(std::ceil(b) + 1, lo - 1, hi));
  return span;
}

// The layer's pixels as the resampling reads them.
struct LayerPixels {
  const unsigned char* data;
  std::ptrdiff_t stride;
  int width;
  int height;
};

inline std::uint32_t layerPixel(const LayerPixels& layer, int x, int y) {
  if (x < 0 || y < 0 || x >= layer.width || y >= layer.height)
    return 0;
  std::uint32_t p;
  std::memcpy(&p, layer.data + y * layer.stride + std::ptrdiff_t{x} * 4, 4);
  return p;
}

// One target pixel, sampled at layer position (s, t) in fixed point; pixels round the sample that
// are outside the layer count as transparent.
inline void compositePixel(const LayerPixels& layer,
                           std::int64_t s,
                           std::int64_t t,
                           int globalAlpha,
                           std::uint32_t& dest) {
  const auto x0 = static_cast<int>(s >> kFractionBits);
  const auto y0 = static_cast<int>(t >> kFractionBits);
  const int fx = static_cast<int>((s >> (kFractionBits - 8)) & 0xff);
  const int fy = static_cast<int>((t >> (kFractionBits - 8)) & 0xff);
  std::uint64_t upper;
  std::uint64_t lower;
  if (static_cast<unsigned>(x0) < static_cast<unsigned>(layer.width - 1) &&
      static_cast<unsigned>(y0) < static_cast<unsigned>(layer.height - 1)) {
    const unsigned char* at = layer.data + y0 * layer.stride + std::ptrdiff_t{x0} * 4;
    std::memcpy(&upper, at, 8);
    std::memcpy(&lower, at + layer.stride, 8);
  } else if (x0 >= -1 && x0 < layer.width && y0 >= -1 && y0 < layer.height) {
    const auto pair = [](std::uint32_t left, std::uint32_t right) {
      return std::uint64_t{left} | (std::uint64_t{right} << 32);
    };
    upper = pair(layerPixel(layer, x0, y0), layerPixel(layer, x0 + 1, y0));
    lower = pair(layerPixel(layer, x0, y0 + 1), layerPixel(layer, x0 + 1, y0 + 1));
  } else {
    return;
  }
  dest = resampleOver(upper, lower, fx, fy, globalAlpha, dest);
}

// A run of target pixels `row[first..last]`, the first sampled at (s, t), each next one a step
// of (ds, dt) further.
struct RowRun {
  std::uint32_t* row;
  int first;
  int last;  // inclusive
  std::int64_t s;
  std::int64_t t;
  std::int64_t ds;
  std::int64_t dt;
};

using RowCompositor = void (*)(const LayerPixels&, const RowRun&, int globalAlpha);

void compositeRowPlain(const LayerPixels& layer, const RowRun& run, int globalAlpha) {
  std::int64_t s = run.s;
  std::int64_t t = run.t;
  for (int i = run.first; i <= run.last; ++i, s += run.ds, t += run.dt)
    compositePixel(layer, s, t, globalAlpha, run.row[i]);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define KIT_TURNED_LAYER_AVX2 1

// Four target pixels at a time, with the same arithmetic as resampleOver and so the same result.
// Positions are held in 32 bits here, which is why the layer and the step are bounded.
constexpr int kWideMaxSize = 1 << 14;
constexpr std::int64_t kWideMaxStep = std::int64_t{1} << (kFractionBits + 4);

// (a * (256 - w) + b * w + 128) / 256 in each 16-bit lane, all of a, b at most 255 and w at
// most 256; the sum fits an unsigned 16-bit lane, so the difference may wrap.
__attribute__((target("avx2"))) inline __m256i blend16(__m256i a, __m256i b, __m256i w) {
  const __m256i sum =
      _mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w));
  return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

__attribute__((target("avx2"))) inline std::int64_t load64(const unsigned char* p) {
  std::int64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// a / d rounded down, for d > 0.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t d) {
  return a / d - (a % d != 0 && a < 0 ? 1 : 0);
}

// Of the `n` samples at p + k * dp (k from 0), those whose pair of layer pixels, at p and one
// further, both lie within a layer of `size` pixels: 0 <= p + k * dp < (size - 1) in fixed point.
// These k make one run, as the position moves steadily.
Span wholly(std::int64_t p, std::int64_t dp, int size, int n) {
  const std::int64_t end = (std::int64_t{size} - 1) << kFractionBits;  // exclusive
  std::int64_t first = 0;
  std::int64_t last = n - 1;
  if (dp > 0) {
    first = -floorDiv(p, dp);  // ceil(-p / dp)
    last = floorDiv(end - 1 - p, dp);
  } else if (dp < 0) {
    first = -floorDiv(end - 1 - p, -dp);  // ceil((p - end + 1) / -dp)
    last = floorDiv(p, -dp);
  } else if (p < 0 || p >= end) {
    return {0, -1};
  }
  return {static_cast<int>(std::clamp<std::int64_t>(first, 0, n)),
          static_cast<int>(std::clamp<std::int64_t>(last, -1, n - 1))};
}

// What the four-at-a-time loop keeps at hand: the steps of four pixels' samples, and the lanes
// the weights are spread over.
struct WideRow {
  __m128i sSteps;
  __m128i tSteps;
  __m128i stride;
  __m128i fractionMask;
  // Each pixel's weight across its 4 lanes of the pair it is in (0, 1 | 2, 3), and down its 8
  // lanes of the pixels side by side (0 | 2 and 1 | 3).
  __m256i acrossLanes;
  __m256i evenLanes;
  __m256i oddLanes;
  __m256i global;
  // Whether four samples in a row always fall within eight layer pixels across and two rows
  // down, so that their pixels can be read as runs of a few rows (see nearbyPairs).
  bool nearby;
  std::int64_t ds;
  std::int64_t dt;
};

// The pairs of layer pixels above and below four samples (at `x0`, `y0` in the layer) that lie
// within the eight pixels from `xmin` across and two rows from `ymin` down, all of which are in the
// layer: read as runs of eight pixels from each row they touch and moved into place, the same
// pairs that reading each sample's own give.
__attribute__((target("avx2"), always_inline)) inline void nearbyPairs(const LayerPixels& layer,
                                                                      __m128i x0,
                                                                      __m128i y0,
                                                                      int xmin,
                                                                      int ymin,
                                                                      bool twoRows,
                                                                      __m256i& upper,
                                                                      __m256i& lower) {
  const unsigned char* at = layer.data + ymin * layer.stride + std::ptrdiff_t{xmin} * 4;
  const __m256i spread = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
  // Each pixel's pair: its own offset from xmin, then the next.
  const __m256i offsets = _mm256_add_epi32(
      _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(_mm_sub_epi32(x0, _mm_set1_epi32(xmin))),
                                  spread),
      _mm256_setr_epi32(0, 1, 0, 1, 0, 1, 0, 1));
  const __m256i first = _mm256_permutevar8x32_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), offsets);
  const __m256i second = _mm256_permutevar8x32_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + layer.stride)), offsets);
  if (!twoRows) {
    upper = first;
    lower = second;
    return;
  }
  const __m256i third = _mm256_permutevar8x32_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2 * layer.stride)), offsets);
  // The samples a row further down take their pairs a row further down.
  const __m256i down = _mm256_cmpgt_epi32(
      _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(_mm_sub_epi32(y0, _mm_set1_epi32(ymin))),
                                  spread),
      _mm256_setzero_si256());
  upper = _mm256_blendv_epi8(first, second, down);
  lower = _mm256_blendv_epi8(second, third, down);
}

// Target pixels row[i..i + 3], sampled from (s, t) on, all four layer pixels round each sample
// within the layer (so that positions fit 32 bits).
template <bool kTranslucent>
__attribute__((target("avx2"), always_inline)) inline void compositeFourAvx2(
    const LayerPixels& layer,
    const WideRow& wide,
    std::int64_t s,
    std::int64_t t,
    std::uint32_t* target) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i half = _mm256_set1_epi16(128);
  const __m256i opaque = _mm256_set1_epi16(255);
  const unsigned char* data = layer.data;
  const std::ptrdiff_t down = layer.stride;
  const __m128i sv = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(s)), wide.sSteps);
  const __m128i tv = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(t)), wide.tSteps);
  const __m128i x0 = _mm_srli_epi32(sv, kFractionBits);
  const __m128i y0 = _mm_srli_epi32(tv, kFractionBits);
  // Each pixel's pair of layer pixels side by side, above and below the sample.
  __m256i upper;
  __m256i lower;
  const auto firstX = static_cast<int>(s >> kFractionBits);
  const auto lastX = static_cast<int>((s + 3 * wide.ds) >> kFractionBits);
  const int xmin = std::min(firstX, lastX);
  if (wide.nearby && xmin + 8 <= layer.width) {
    const auto firstY = static_cast<int>(t >> kFractionBits);
    const auto lastY = static_cast<int>((t + 3 * wide.dt) >> kFractionBits);
    nearbyPairs(layer, x0, y0, xmin, std::min(firstY, lastY), firstY != lastY, upper, lower);
  } else {
    const __m128i at = _mm_add_epi32(_mm_mullo_epi32(y0, wide.stride), _mm_slli_epi32(x0, 2));
    const unsigned char* p0 = data + _mm_cvtsi128_si32(at);
    const unsigned char* p1 = data + _mm_extract_epi32(at, 1);
    const unsigned char* p2 = data + _mm_extract_epi32(at, 2);
    const unsigned char* p3 = data + _mm_extract_epi32(at, 3);
    upper = _mm256_setr_epi64x(load64(p0), load64(p1), load64(p2), load64(p3));
    lower = _mm256_setr_epi64x(load64(p0 + down), load64(p1 + down), load64(p2 + down),
                               load64(p3 + down));
  }
  const __m256i fx = _mm256_cvtepu32_epi64(
      _mm_and_si128(_mm_srli_epi32(sv, kFractionBits - 8), wide.fractionMask));
  const __m256i fy = _mm256_cvtepu32_epi64(
      _mm_and_si128(_mm_srli_epi32(tv, kFractionBits - 8), wide.fractionMask));
  // Down the columns, pixels 0 | 2 and 1 | 3, then across, pixels 0, 1 | 2, 3.
  const __m256i even = blend16(_mm256_unpacklo_epi8(upper, zero), _mm256_unpacklo_epi8(lower, zero),
                               _mm256_shuffle_epi8(fy, wide.evenLanes));
  const __m256i odd = blend16(_mm256_unpackhi_epi8(upper, zero), _mm256_unpackhi_epi8(lower, zero),
                              _mm256_shuffle_epi8(fy, wide.oddLanes));
  __m256i pixel = blend16(_mm256_unpacklo_epi64(even, odd), _mm256_unpackhi_epi64(even, odd),
                          _mm256_shuffle_epi8(fx, wide.acrossLanes));
  if constexpr (kTranslucent)
    pixel = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(pixel, wide.global), half), 8);
  // Over, as in resampleOver: what is there times what the source leaves uncovered, divided by
  // 255 with rounding (which leaves it as it is under a transparent source).
  const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pixel, 0xff), 0xff);
  auto* dest = reinterpret_cast<__m128i*>(target);
  if (!kTranslucent && _mm256_movemask_epi8(_mm256_cmpeq_epi16(alpha, opaque)) == -1) {
    // Covered: what is there does not show.
    const __m256i packed = _mm256_packus_epi16(pixel, zero);
    _mm_storeu_si128(dest, _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08)));
    return;
  }
  __m256i below = _mm256_cvtepu8_epi16(_mm_loadu_si128(dest));
  below = _mm256_add_epi16(_mm256_mullo_epi16(below, _mm256_sub_epi16(opaque, alpha)), half);
  below = _mm256_srli_epi16(_mm256_add_epi16(below, _mm256_srli_epi16(below, 8)), 8);
  const __m256i packed = _mm256_packus_epi16(_mm256_add_epi16(pixel, below), zero);
  _mm_storeu_si128(dest, _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08)));
}

template <bool kTranslucent>
__attribute__((target("avx2"))) void compositeRowAvx2(const LayerPixels& layer,
                                                      const RowRun& run,
                                                      int globalAlpha) {
  std::int64_t s = run.s;
  std::int64_t t = run.t;
  const std::int64_t ds = run.ds;
  const std::int64_t dt = run.dt;
  std::uint32_t* const row = run.row;
  const int last = run.last;
  int i = run.first;
  if (layer.width <= kWideMaxSize && layer.height <= kWideMaxSize && std::abs(ds) <= kWideMaxStep &&
      std::abs(dt) <= kWideMaxStep && layer.stride <= 4 * kWideMaxSize) {
    // Where all four layer pixels round each sample are in the layer, four target pixels are
    // done at a time; before and after that, along the layer's edges, one at a time.
    const int n = last - i + 1;
    const Span across = wholly(s, ds, layer.width, n);
    const Span downward = wholly(t, dt, layer.height, n);
    const int wideFirst = i + std::max(across.first, downward.first);
    const int wideLast = i + std::min(across.last, downward.last);
    for (; i < wideFirst && i <= last; ++i, s += ds, t += dt)
      compositePixel(layer, s, t, globalAlpha, row[i]);
    const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
    const WideRow wide{
        _mm_mullo_epi32(lane, _mm_set1_epi32(static_cast<int>(ds))),
        _mm_mullo_epi32(lane, _mm_set1_epi32(static_cast<int>(dt))),
        _mm_set1_epi32(static_cast<int>(layer.stride)),
        _mm_set1_epi32(0xff),
        _mm256_setr_epi8(0, -128, 0, -128, 0, -128, 0, -128, 8, -128, 8, -128, 8, -128, 8, -128,  //
                         0, -128, 0, -128, 0, -128, 0, -128, 8, -128, 8, -128, 8, -128, 8, -128),
        _mm256_setr_epi8(0, -128, 0, -128, 0, -128, 0, -128, 0, -128, 0, -128, 0, -128, 0, -128,  //
                         0, -128, 0, -128, 0, -128, 0, -128, 0, -128, 0, -128, 0, -128, 0, -128),
        _mm256_setr_epi8(8, -128, 8, -128, 8, -128, 8, -128, 8, -128, 8, -128, 8, -128, 8, -128,  //
                         8, -128, 8, -128, 8, -128, 8, -128, 8, -128, 8, -128, 8, -128, 8, -128),
        _mm256_set1_epi16(static_cast<short>(globalAlpha)),
        // Four samples span under 3 * |step|: under 6 pixels across and 1 row down.
        3 * std::abs(ds) < (std::int64_t{6} << kFractionBits) &&
            3 * std::abs(dt) < (std::int64_t{1} << kFractionBits),
        ds,
        dt};
    for (; i + 3 <= wideLast; i += 4, s += 4 * ds, t += 4 * dt)
      compositeFourAvx2<kTranslucent>(layer, wide, s, t, row + i);
  }
  for (; i <= last; ++i, s += ds, t += dt)
    compositePixel(layer, s, t, globalAlpha, row[i]);
}

#endif

TurnedLayerPath chosenPath = TurnedLayerPath::widest;

RowCompositor rowCompositor(bool translucent) {
#if defined(KIT_TURNED_LAYER_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && chosenPath == TurnedLayerPath::widest)
    return translucent ? compositeRowAvx2<true> : compositeRowAvx2<false>;
#else
  (void)translucent;
#endif
  return compositeRowPlain;
}

}  // namespace

void setTurnedLayerPath(TurnedLayerPath path) {
  chosenPath = path;
}

namespace {

// A box of target pixels: [x0, x1) by [y0, y1).
struct TargetBox {
  int x0, y0, x1, y1;
};

// The map from the device to the layer's pixels, where the layer can be stepped through in fixed
// point: a layer shrunk to next to nothing is left to cairo.
std::optional<cairo_matrix_t> deviceToLayerOf(const cairo_matrix_t& layerToDevice) {
  cairo_matrix_t deviceToLayer = layerToDevice;
  if (cairo_matrix_invert(&deviceToLayer) != CAIRO_STATUS_SUCCESS)
    return std::nullopt;
  for (const double v : {deviceToLayer.xx, deviceToLayer.yx, deviceToLayer.xy, deviceToLayer.yy,
                         deviceToLayer.x0, deviceToLayer.y0}) {
    if (!(std::abs(v) < 1e7))
      return std::nullopt;
  }
  return deviceToLayer;
}

// The clip of `cr`, in the pixels of its target (`width` x `height`, behind a device offset of
// (`offsetX`, `offsetY`)): boxes of whole pixels, or none where it is not made of them.
std::optional<std::vector<TargetBox>> clipBoxesOf(cairo_t* cr,
                                                  double offsetX,
                                                  double offsetY,
                                                  int width,
                                                  int height) {
  cairo_matrix_t user;
  cairo_get_matrix(cr, &user);
  cairo_identity_matrix(cr);
  // With no clip set, cairo answers the target's extents.
  const CairoRectangleListPtr clip(cairo_copy_clip_rectangle_list(cr));
  cairo_set_matrix(cr, &user);
  if (clip->status != CAIRO_STATUS_SUCCESS)
    return std::nullopt;
  std::vector<TargetBox> boxes;
  for (int i = 0; i < clip->num_rectangles; ++i) {
    const cairo_rectangle_t& r = clip->rectangles[i];
    const double x = r.x + offsetX;
    const double y = r.y + offsetY;
    if (x != std::floor(x) || y != std::floor(y) || r.width != std::floor(r.width) ||
        r.height != std::floor(r.height)) {
      return std::nullopt;
    }
    const TargetBox box{std::max(0, static_cast<int>(std::max(x, -1.0))),
                        std::max(0, static_cast<int>(std::max(y, -1.0))),
                        static_cast<int>(std::min(x + r.width, static_cast<double>(width))),
                        static_cast<int>(std::min(y + r.height, static_cast<double>(height)))};
    if (box.x0 < box.x1 && box.y0 < box.y1)
      boxes.push_back(box);
  }
  return boxes;
}

// The target's pixels, behind a device offset of (`offsetX`, `offsetY`).
struct TargetPixels {
  unsigned char* data;
  std::ptrdiff_t stride;
  double offsetX;
  double offsetY;
};

// Composites `layer`, its pixels at `m` (device to layer), over the target's pixels in `boxes`.
void compositeBoxes(const LayerPixels& layer,
                    const TargetPixels& target,
                    const std::vector<TargetBox>& boxes,
                    const cairo_matrix_t& m,
                    int globalAlpha) {
  const RowCompositor compositeRow = rowCompositor(globalAlpha < 256);
  // The sample for target pixel (x, y) is taken at the layer position of the pixel's centre,
  // less half a pixel: s = sx + x * dsx + y * dsy, t likewise.
  const double dsx = m.xx;
  const double dtx = m.yx;
  const auto ds = static_cast<std::int64_t>(std::llround(dsx * kOne));
  const auto dt = static_cast<std::int64_t>(std::llround(dtx * kOne));
  for (const TargetBox& box : boxes) {
    for (int y = box.y0; y < box.y1; ++y) {
      const double dy = y + 0.5 - target.offsetY;
      const double dx = box.x0 + 0.5 - target.offsetX;
      const double s0 = m.xx * dx + m.xy * dy + m.x0 - 0.5;
      const double t0 = m.yx * dx + m.yy * dy + m.y0 - 0.5;
      // Relative to the box's first pixel.
      const Span sSpan = within(s0, dsx, layer.width, 0, box.x1 - box.x0 - 1);
      const Span tSpan = within(t0, dtx, layer.height, 0, box.x1 - box.x0 - 1);
      const int first = std::max(sSpan.first, tSpan.first);
      const int last = std::min(sSpan.last, tSpan.last);
      if (first > last)
        continue;
      const RowRun run{reinterpret_cast<std::uint32_t*>(target.data + y * target.stride) + box.x0,
                       first,
                       last,
                       static_cast<std::int64_t>(std::llround((s0 + first * dsx) * kOne)),
                       static_cast<std::int64_t>(std::llround((t0 + first * dtx) * kOne)),
                       ds,
                       dt};
      compositeRow(layer, run, globalAlpha);
    }
  }
}

}  // namespace

bool compositeTurnedLayer(cairo_t* cr,
                          cairo_surface_t* layer,
                          const cairo_matrix_t& layerToDevice,
                          double alpha) {
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER ||
      cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_surface_get_type(layer) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(layer) != CAIRO_FORMAT_ARGB32) {
    return false;
  }
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
    return false;
  const auto deviceToLayer = deviceToLayerOf(layerToDevice);
  if (!deviceToLayer)
    return false;
  const int width = cairo_image_surface_get_width(layer);
  const int height = cairo_image_surface_get_height(layer);
  const int targetWidth = cairo_image_surface_get_width(target);
  const int targetHeight = cairo_image_surface_get_height(target);
  if (width < 2 || height < 2 || targetWidth <= 0 || targetHeight <= 0)
    return false;
  double offsetX = 0;
  double offsetY = 0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  // The clip, in target pixels: whole-pixel rectangles, or nothing is done here.
  const auto boxes = clipBoxesOf(cr, offsetX, offsetY, targetWidth, targetHeight);
  if (!boxes)
    return false;
  cairo_surface_flush(layer);
  cairo_surface_flush(target);
  const unsigned char* source = cairo_image_surface_get_data(layer);
  unsigned char* pixels = cairo_image_surface_get_data(target);
  if (!source || !pixels)
    return false;
  const int globalAlpha = static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 256));
  const LayerPixels layerPixels{
      source, static_cast<std::ptrdiff_t>(cairo_image_surface_get_stride(layer)), width, height};
  const TargetPixels targetPixels{
      pixels, static_cast<std::ptrdiff_t>(cairo_image_surface_get_stride(target)), offsetX,
      offsetY};
  compositeBoxes(layerPixels, targetPixels, *boxes, *deviceToLayer, globalAlpha);
  cairo_surface_mark_dirty(target);
  return true;
}

#else

bool compositeTurnedLayer(cairo_t*, cairo_surface_t*, const cairo_matrix_t&, double) {
  return false;
}

void setTurnedLayerPath(TurnedLayerPath) {}

#endif

}  // namespace kit
