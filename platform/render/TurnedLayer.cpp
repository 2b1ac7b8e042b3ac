#include "platform/render/TurnedLayer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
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
  cairo_matrix_t deviceToLayer = layerToDevice;
  if (cairo_matrix_invert(&deviceToLayer) != CAIRO_STATUS_SUCCESS)
    return false;
  // Positions are stepped in fixed point: a layer shrunk to next to nothing is left to cairo.
  for (const double v : {deviceToLayer.xx, deviceToLayer.yx, deviceToLayer.xy, deviceToLayer.yy,
                         deviceToLayer.x0, deviceToLayer.y0}) {
    if (!(std::abs(v) < 1e7))
      return false;
  }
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
  cairo_matrix_t user;
  cairo_get_matrix(cr, &user);
  cairo_identity_matrix(cr);
  // With no clip set, cairo answers the target's extents.
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  cairo_set_matrix(cr, &user);
  struct Box {
    int x0, y0, x1, y1;  // x1 and y1 exclusive
  };
  std::vector<Box> boxes;
  bool representable = true;
  const auto addBox = [&](double x, double y, double w, double h) {
    x += offsetX;
    y += offsetY;
    if (x != std::floor(x) || y != std::floor(y) || w != std::floor(w) || h != std::floor(h)) {
      representable = false;
      return;
    }
    const Box box{std::max(0, static_cast<int>(std::max(x, -1.0))),
                  std::max(0, static_cast<int>(std::max(y, -1.0))),
                  static_cast<int>(std::min(x + w, static_cast<double>(targetWidth))),
                  static_cast<int>(std::min(y + h, static_cast<double>(targetHeight)))};
    if (box.x0 < box.x1 && box.y0 < box.y1)
      boxes.push_back(box);
  };
  if (clip->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < clip->num_rectangles; ++i) {
      const cairo_rectangle_t& r = clip->rectangles[i];
      addBox(r.x, r.y, r.width, r.height);
    }
  } else {
    representable = false;
  }
  cairo_rectangle_list_destroy(clip);
  if (!representable)
    return false;

  cairo_surface_flush(layer);
  cairo_surface_flush(target);
  const unsigned char* source = cairo_image_surface_get_data(layer);
  const auto sourceStride = static_cast<std::ptrdiff_t>(cairo_image_surface_get_stride(layer));
  unsigned char* pixels = cairo_image_surface_get_data(target);
  const auto stride = static_cast<std::ptrdiff_t>(cairo_image_surface_get_stride(target));
  if (!source || !pixels)
    return false;
  const int globalAlpha = static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 256));
  const auto sourcePixel = [&](int x, int y) -> std::uint32_t {
    if (x < 0 || y < 0 || x >= width || y >= height)
      return 0;
    std::uint32_t p;
    std::memcpy(&p, source + y * sourceStride + std::ptrdiff_t{x} * 4, 4);
    return p;
  };
  const auto pair = [](std::uint32_t left, std::uint32_t right) {
    return std::uint64_t{left} | (std::uint64_t{right} << 32);
  };

  // The sample for target pixel (x, y) is taken at the layer position of the pixel's centre,
  // less half a pixel: s = sx + x * dsx + y * dsy, t likewise.
  const cairo_matrix_t& m = deviceToLayer;
  const double dsx = m.xx;
  const double dtx = m.yx;
  for (const Box& box : boxes) {
    for (int y = box.y0; y < box.y1; ++y) {
      const double dy = y + 0.5 - offsetY;
      const double dx = box.x0 + 0.5 - offsetX;
      const double s0 = m.xx * dx + m.xy * dy + m.x0 - 0.5;
      const double t0 = m.yx * dx + m.yy * dy + m.y0 - 0.5;
      // Relative to the box's first pixel.
      const Span sSpan = within(s0, dsx, width, 0, box.x1 - box.x0 - 1);
      const Span tSpan = within(t0, dtx, height, 0, box.x1 - box.x0 - 1);
      const int first = std::max(sSpan.first, tSpan.first);
      const int last = std::min(sSpan.last, tSpan.last);
      if (first > last)
        continue;
      auto s = static_cast<std::int64_t>(std::llround((s0 + first * dsx) * kOne));
      auto t = static_cast<std::int64_t>(std::llround((t0 + first * dtx) * kOne));
      const auto ds = static_cast<std::int64_t>(std::llround(dsx * kOne));
      const auto dt = static_cast<std::int64_t>(std::llround(dtx * kOne));
      auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * stride) + box.x0;
      for (int i = first; i <= last; ++i, s += ds, t += dt) {
        const auto x0 = static_cast<int>(s >> kFractionBits);
        const auto y0 = static_cast<int>(t >> kFractionBits);
        const int fx = static_cast<int>((s >> (kFractionBits - 8)) & 0xff);
        const int fy = static_cast<int>((t >> (kFractionBits - 8)) & 0xff);
        std::uint64_t upper;
        std::uint64_t lower;
        if (static_cast<unsigned>(x0) < static_cast<unsigned>(width - 1) &&
            static_cast<unsigned>(y0) < static_cast<unsigned>(height - 1)) {
          const unsigned char* at = source + y0 * sourceStride + std::ptrdiff_t{x0} * 4;
          std::memcpy(&upper, at, 8);
          std::memcpy(&lower, at + sourceStride, 8);
        } else if (x0 >= -1 && x0 < width && y0 >= -1 && y0 < height) {
          upper = pair(sourcePixel(x0, y0), sourcePixel(x0 + 1, y0));
          lower = pair(sourcePixel(x0, y0 + 1), sourcePixel(x0 + 1, y0 + 1));
        } else {
          continue;
        }
        row[i] = resampleOver(upper, lower, fx, fy, globalAlpha, row[i]);
      }
    }
  }
  cairo_surface_mark_dirty(target);
  return true;
}

#else

bool compositeTurnedLayer(cairo_t*, cairo_surface_t*, const cairo_matrix_t&, double) {
  return false;
}

#endif

}  // namespace kit
