#include "platform/render/ShadowBlur.hpp"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/render/CairoHandles.hpp"

namespace kit {

namespace {

// Windows up to this wide are summed directly, a shifted copy of the row at a time, which the
// compiler vectorizes; wider ones from running totals, one dependent addition per pixel.
constexpr int kWidestSummedWindow = 7;

// Division of any sum of `window` bytes by `window` as a 16-bit multiplication keeping the high
// half, then a shift: `multiplier` and `shift` are checked against every such sum, and `exact` is
// false when no pair gives each quotient (the sums then go through 32 bits).
struct ShortDivision {
  std::uint16_t multiplier = 0;
  int shift = 0;
  bool exact = false;
};

ShortDivision findShortDivision(int window) {
  const std::uint32_t largest = 255u * static_cast<std::uint32_t>(window);
  if (largest > 0xffff)
    return {};
  for (int shift = 0; shift < 16; ++shift) {
    const std::uint64_t m =
        ((std::uint64_t{1} << (16 + shift)) + static_cast<std::uint64_t>(window) - 1) /
        static_cast<std::uint64_t>(window);
    if (m > 0xffff)
      break;
    bool exact = true;
    for (std::uint32_t sum = 0; sum <= largest && exact; ++sum)
      exact = ((sum * m) >> 16 >> shift) == sum / static_cast<std::uint32_t>(window);
    if (exact)
      return {static_cast<std::uint16_t>(m), shift, true};
  }
  return {};
}

// The same, found once per window for the process (any thread).
ShortDivision shortDivisionBy(int window) {
  constexpr int kWidest = 257;  // 255 * 257 is the largest sum 16 bits hold
  if (window > kWidest)
    return {};
  // Per window: 0 until found, then the multiplier, the shift at bit 16 and exactness at bit 24.
  static std::array<std::atomic<std::uint32_t>, kWidest + 1> found{};
  std::uint32_t packed = found[window].load(std::memory_order_relaxed);
  if (packed == 0) {
    const ShortDivision d = findShortDivision(window);
    packed = d.multiplier | static_cast<std::uint32_t>(d.shift) << 16 |
             static_cast<std::uint32_t>(d.exact) << 24 | 1u << 25;
    found[window].store(packed, std::memory_order_relaxed);
  }
  return {static_cast<std::uint16_t>(packed & 0xffff), static_cast<int>((packed >> 16) & 0xff),
          ((packed >> 24) & 1) != 0};
}

// Sums of windows of bytes and their averages, rounded down: in 16 bits with a checked
// multiplication where the window allows it, else in 32 bits (a multiplication and a shift while
// window < 256, then a division).
template <typename Sum>
struct Averages {
  int window;
  ShortDivision shortDivision;
  std::uint32_t reciprocal;

  void store(const Sum* __restrict sums,
             unsigned char* __restrict target,
             std::size_t count) const {
    if constexpr (sizeof(Sum) == 2) {
      const std::uint32_t m = shortDivision.multiplier;
      const int shift = shortDivision.shift;
      for (std::size_t i = 0; i < count; ++i)
        target[i] = static_cast<unsigned char>(
            static_cast<std::uint16_t>((static_cast<std::uint32_t>(sums[i]) * m) >> 16) >> shift);
    } else if (reciprocal) {
      for (std::size_t i = 0; i < count; ++i)
        target[i] = static_cast<unsigned char>((sums[i] * reciprocal) >> 24);
    } else {
      for (std::size_t i = 0; i < count; ++i)
        target[i] = static_cast<unsigned char>(sums[i] / static_cast<std::uint32_t>(window));
    }
  }
};

// The windows of the row `in` for pixels [from, to] summed into `totals`, a shifted copy of the
// row at a time: `padded` is a row with `radius` blank bytes on each side, padded[radius + x] the
// row's pixel x, so the window of pixel x starts at padded[x].
template <typename Sum>
void sumWindowsShifted(const unsigned char* in,
                       int width,
                       int radius,
                       int from,
                       std::size_t count,
                       unsigned char* padded,
                       Sum* totals) {
  const int window = 2 * radius + 1;
  std::memcpy(padded + radius, in, static_cast<std::size_t>(width));
  const unsigned char* __restrict shifted = padded + from;
  Sum* __restrict total = totals;
  for (std::size_t i = 0; i < count; ++i)
    total[i] = shifted[i];
  for (int k = 1; k < window; ++k) {
    const unsigned char* __restrict next = shifted + k;
    for (std::size_t i = 0; i < count; ++i)
      total[i] = static_cast<Sum>(total[i] + next[i]);
  }
}

// The same from running totals: prefix[k] holds the sum of the row's first k bytes from `from`,
// and each window is the difference of two of them (nothing lies before `from`). The window leaves
// the span at the left up to `middleFrom` and at the row's end from `middleTo` on; between them it
// lies whole within the totals, and the differences go many at a time.
template <typename Sum>
void sumWindowsFromTotals(const unsigned char* in,
                          int width,
                          int radius,
                          int from,
                          int to,
                          std::uint32_t* prefix,
                          Sum* totals) {
  const int end = std::min(width, to + radius + 1);
  prefix[0] = 0;
  for (int i = from; i < end; ++i)
    prefix[i - from + 1] = prefix[i - from] + in[i];
  const auto windowSum = [&](int i) {
    return static_cast<Sum>(prefix[std::min(i + radius + 1, width) - from] -
                            prefix[std::max(i - radius, from) - from]);
  };
  const int middleFrom = std::min(to + 1, from + radius);
  const int middleTo = std::max(middleFrom, std::min(to + 1, width - radius - 1));
  for (int i = from; i < middleFrom; ++i)
    totals[i - from] = windowSum(i);
  {
    const std::uint32_t* __restrict right = prefix + (middleFrom + radius + 1 - from);
    const std::uint32_t* __restrict left = prefix + (middleFrom - radius - from);
    Sum* __restrict target = totals + (middleFrom - from);
    const int middle = middleTo - middleFrom;
    for (int k = 0; k < middle; ++k)
      target[k] = static_cast<Sum>(right[k] - left[k]);
  }
  for (int i = middleTo; i <= to; ++i)
    totals[i - from] = windowSum(i);
}

// The rows of `data` blurred into `copy`; `sameAsAbove` records which rows equal the row above.
template <typename Sum>
void blurRows(unsigned char* data,
              int width,
              int height,
              int stride,
              int radius,
              const Averages<Sum>& averages,
              unsigned char* copy,
              unsigned char* padded,
              Sum* totals,
              std::uint32_t* prefix,
              unsigned char* sameAsAbove) {
  const int window = 2 * radius + 1;
  const auto w = static_cast<std::size_t>(width);
  const auto row = [&](int y) { return data + static_cast<std::ptrdiff_t>(y) * stride; };
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = row(y);
    unsigned char* out = copy + static_cast<std::size_t>(y) * w;
    // A row like the one above it (the rows across a picture, the middle of a card) is blurred
    // alike: its blurred row is copied.
    sameAsAbove[y] = y > 0 && std::memcmp(in, row(y - 1), w) == 0;
    if (sameAsAbove[y]) {
      std::memcpy(out, out - w, w);
      continue;
    }
    // Only the span from `radius` before the first covered pixel to `radius` after the last can
    // be covered; a row with nothing covered stays empty.
    int first = 0;
    while (first < width && in[first] == 0)
      ++first;
    if (first == width) {
      std::memset(out, 0, w);
      continue;
    }
    int last = width - 1;
    while (in[last] == 0)
      --last;
    const int from = std::max(0, first - radius);
    const int to = std::min(width - 1, last + radius);
    const auto count = static_cast<std::size_t>(to - from + 1);
    std::memset(out, 0, static_cast<std::size_t>(from));
    std::memset(out + to + 1, 0, w - static_cast<std::size_t>(to) - 1);
    if (window <= kWidestSummedWindow)
      sumWindowsShifted(in, width, radius, from, count, padded, totals);
    else
      sumWindowsFromTotals(in, width, radius, from, to, prefix, totals);
    averages.store(totals, out + from, count);
  }
}

// The columns of `copy` blurred back into `data`: a running sum per column, updated a row at a
// time. Where every row of a pixel's window is the same (inside the plane), each column's average
// is that row's own value, so the row is copied and the sums are made afresh at the next row that
// needs them.
template <typename Sum>
void blurColumns(unsigned char* data,
                 int width,
                 int height,
                 int stride,
                 int radius,
                 const Averages<Sum>& averages,
                 const unsigned char* copy,
                 Sum* __restrict sums,
                 const unsigned char* sameAsAbove) {
  const auto w = static_cast<std::size_t>(width);
  const auto row = [&](int y) { return data + static_cast<std::ptrdiff_t>(y) * stride; };
  const auto source = [&](int y) { return copy + static_cast<std::size_t>(y) * w; };
  int sumsAt = -1;  // the row whose window `sums` holds
  // How many rows, up to and including the last of the window, equal the row above them.
  int sameRun = 0;
  for (int k = 0; k < radius && k < height; ++k)
    sameRun = sameAsAbove[k] ? sameRun + 1 : 0;
  for (int y = 0; y < height; ++y) {
    if (y + radius < height)
      sameRun = sameAsAbove[y + radius] ? sameRun + 1 : 0;
    if (y - radius >= 0 && y + radius < height && sameRun >= 2 * radius) {
      std::memcpy(row(y), source(y), w);
      continue;
    }
    if (sumsAt != y) {
      std::fill(sums, sums + width, Sum{0});
      for (int i = std::max(0, y - radius); i <= y + radius && i < height; ++i) {
        const unsigned char* __restrict in = source(i);
        for (std::size_t x = 0; x < w; ++x)
          sums[x] = static_cast<Sum>(sums[x] + in[x]);
      }
    }
    averages.store(sums, row(y), w);
    // What leaves the window and what enters it.
    if (y - radius >= 0) {
      const unsigned char* __restrict out = source(y - radius);
      for (std::size_t x = 0; x < w; ++x)
        sums[x] = static_cast<Sum>(sums[x] - out[x]);
    }
    if (y + radius + 1 < height) {
      const unsigned char* __restrict in = source(y + radius + 1);
      for (std::size_t x = 0; x < w; ++x)
        sums[x] = static_cast<Sum>(sums[x] + in[x]);
    }
    sumsAt = y + 1;
  }
}

template <typename Sum>
void blurRounds(unsigned char* data,
                int width,
                int height,
                int stride,
                int radius,
                const Averages<Sum>& averages,
                std::vector<unsigned char>& scratch) {
  const auto w = static_cast<std::size_t>(width);
  const auto r = static_cast<std::size_t>(radius);
  // The copy's rows, then a row with `radius` blank bytes on each side.
  scratch.resize(w * static_cast<std::size_t>(height) + w + 2 * r);
  unsigned char* padded = scratch.data() + w * static_cast<std::size_t>(height);
  std::fill(padded, padded + w + 2 * r, 0);
  std::vector<Sum> totals(w);
  std::vector<std::uint32_t> prefix(w + 1);
  std::vector<unsigned char> sameAsAbove(static_cast<std::size_t>(height));
  // Each round blurs the rows of `data` into the copy, then its columns back into `data`.
  for (int round = 0; round < 3; ++round) {
    blurRows(data, width, height, stride, radius, averages, scratch.data(), padded, totals.data(),
             prefix.data(), sameAsAbove.data());
    blurColumns(data, width, height, stride, radius, averages, scratch.data(), totals.data(),
                sameAsAbove.data());
  }
}

// Two channels of a pixel (blue and red, or green and alpha) in the low bytes of two 16-bit halves.
constexpr std::uint32_t kPair = 0x00ff00ff;

// Each channel of a pair times an 8-bit factor, divided by 255 and rounded, as pixman does.
std::uint32_t pairTimes(std::uint32_t pair, std::uint32_t factor) {
  const std::uint32_t t = pair * factor + 0x00800080;
  return ((t + ((t >> 8) & kPair)) >> 8) & kPair;
}

// Each channel of a pair plus the other pair's, saturated.
std::uint32_t pairPlus(std::uint32_t pair, std::uint32_t other) {
  std::uint32_t t = pair + other;
  t |= 0x01000100 - ((t >> 8) & kPair);
  return t & kPair;
}

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Shorts8 = std::uint16_t __attribute__((vector_size(16)));

// 8-bit products in 16-bit lanes divided by 255 and rounded, as pixman does.
Shorts8 divideBy255(Shorts8 product) {
  const Shorts8 t = product + 0x80;
  return (t + (t >> 8)) >> 8;
}

// Two pixels, widened to a 16-bit lane a channel, with the shadow put beneath them; `masks` holds
// each pixel's mask value in its four lanes.
Shorts8 putBeneath(Shorts8 pixels, Shorts8 masks, Shorts8 shadow) {
  const Shorts8 uncovered = 255 - __builtin_shuffle(pixels, Shorts8{3, 3, 3, 3, 7, 7, 7, 7});
  const Shorts8 sum = pixels + divideBy255(divideBy255(shadow * masks) * uncovered);
  return sum > 255 ? Shorts8{} + 255 : sum;
}

// The shadow's colour, as the rows below use it.
struct ShadowColour {
  explicit ShadowColour(std::uint32_t pixel) : rb(pixel & kPair), ag((pixel >> 8) & kPair) {
    Bytes8 bytes;
    std::memcpy(&bytes, &pixel, 4);
    std::memcpy(reinterpret_cast<unsigned char*>(&bytes) + 4, &pixel, 4);
    lanes = __builtin_convertvector(bytes, Shorts8);
    for (std::uint32_t m = 0; m < 256; ++m)
      overBlank[m] = beneath(0, m);
  }

  // A pixel `d` with the shadow beneath it where the mask is `m`, one channel pair at a time.
  std::uint32_t beneath(std::uint32_t d, std::uint32_t m) const {
    const std::uint32_t uncovered = 255 - (d >> 24);
    const std::uint32_t b = pairPlus(pairTimes(pairTimes(rb, m), uncovered), d & kPair);
    const std::uint32_t g = pairPlus(pairTimes(pairTimes(ag, m), uncovered), (d >> 8) & kPair);
    return b | (g << 8);
  }

  std::uint32_t rb;  // blue and red
  std::uint32_t ag;  // green and alpha
  Shorts8 lanes;     // a channel to a lane, twice
  // What a blank pixel becomes for each mask value: most of a shadow's reach is blank.
  std::uint32_t overBlank[256];
};

// Pixels [0, count) of a row of a raster with the shadow put beneath them, `masks` the mask values
// under them: four at a time as two pairs of pixels a channel to a 16-bit lane (four blank ones
// from a table), the rest one by one.
void putShadowBeneathRow(std::uint32_t* pixels,
                         const unsigned char* masks,
                         int count,
                         const ShadowColour& shadow) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    std::uint32_t fourMasks = 0;
    std::memcpy(&fourMasks, masks + i, 4);
    if (fourMasks == 0)
      continue;  // nothing added
    if ((pixels[i] | pixels[i + 1] | pixels[i + 2] | pixels[i + 3]) == 0) {
      for (int k = 0; k < 4; ++k)
        pixels[i + k] = shadow.overBlank[masks[i + k]];
      continue;
    }
    Bytes16 four;
    std::memcpy(&four, pixels + i, 16);
    const Bytes8 low = __builtin_shufflevector(four, four, 0, 1, 2, 3, 4, 5, 6, 7);
    const Bytes8 high = __builtin_shufflevector(four, four, 8, 9, 10, 11, 12, 13, 14, 15);
    const Shorts8 m0 = Shorts8{} + masks[i];
    const Shorts8 m1 = Shorts8{} + masks[i + 1];
    const Shorts8 m2 = Shorts8{} + masks[i + 2];
    const Shorts8 m3 = Shorts8{} + masks[i + 3];
    const Shorts8 lowMasks = __builtin_shufflevector(m0, m1, 0, 1, 2, 3, 8, 9, 10, 11);
    const Shorts8 highMasks = __builtin_shufflevector(m2, m3, 0, 1, 2, 3, 8, 9, 10, 11);
    const Bytes8 lowOut = __builtin_convertvector(
        putBeneath(__builtin_convertvector(low, Shorts8), lowMasks, shadow.lanes), Bytes8);
    const Bytes8 highOut = __builtin_convertvector(
        putBeneath(__builtin_convertvector(high, Shorts8), highMasks, shadow.lanes), Bytes8);
    const Bytes16 out = __builtin_shufflevector(lowOut, highOut, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                                11, 12, 13, 14, 15);
    std::memcpy(pixels + i, &out, 16);
  }
  for (; i < count; ++i)
    pixels[i] = shadow.beneath(pixels[i], masks[i]);
}

}  // namespace

void blurAlpha(unsigned char* data,
               int width,
               int height,
               int stride,
               double sigma,
               std::vector<unsigned char>& scratch) {
  if (width <= 0 || height <= 0)
    return;
  const int radius = std::max(1, static_cast<int>(std::lround(sigma * 0.93)));
  const int window = 2 * radius + 1;
  // A sum of `window` bytes divided by `window` as a multiplication and a shift is exact for
  // every such sum while window < 256 (255 * window^2 < 2^24); a wider window divides.
  const std::uint32_t reciprocal = (window < 256) ? ((1u << 24) + window - 1) / window : 0;
  const ShortDivision shortDivision = shortDivisionBy(window);
  if (shortDivision.exact) {
    blurRounds<std::uint16_t>(data, width, height, stride, radius,
                              Averages<std::uint16_t>{window, shortDivision, reciprocal}, scratch);
  } else {
    blurRounds<std::uint32_t>(data, width, height, stride, radius,
                              Averages<std::uint32_t>{window, shortDivision, reciprocal}, scratch);
  }
}

std::uint32_t premultipliedPixelOf(double red, double green, double blue, double alpha) {
  thread_local std::array<double, 4> lastColor{-1, -1, -1, -1};
  thread_local std::uint32_t lastPixel = 0;
  const std::array<double, 4> color{red, green, blue, alpha};
  if (color == lastColor)
    return lastPixel;
  const CairoSurfacePtr one(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
  {
    const CairoContextPtr cr = contextOn(one.get());
    cairo_set_source_rgba(cr.get(), red, green, blue, alpha);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
  }
  cairo_surface_flush(one.get());
  std::uint32_t pixel = 0;
  if (cairo_surface_status(one.get()) == CAIRO_STATUS_SUCCESS)
    std::memcpy(&pixel, cairo_image_surface_get_data(one.get()), sizeof pixel);
  lastColor = color;
  lastPixel = pixel;
  return pixel;
}

void putShadowBeneath(const PixelPlane<unsigned char>& raster,
                      const PixelPlane<const unsigned char>& mask,
                      int dx,
                      int dy,
                      std::uint32_t shadow,
                      const PixelBox& skip) {
  // The raster's pixels that have a mask pixel under them.
  const int left = std::max(0, dx);
  const int right = std::min(raster.width, mask.width + dx);
  const int top = std::max(0, dy);
  const int bottom = std::min(raster.height, mask.height + dy);
  if (left >= right || top >= bottom)
    return;
  const ShadowColour colour(shadow);
  const auto put = [&](int y, int from, int to) {
    if (from >= to)
      return;
    auto* row = reinterpret_cast<std::uint32_t*>(raster.data +
                                                 static_cast<std::ptrdiff_t>(y) * raster.stride);
    const unsigned char* masks =
        mask.data + static_cast<std::ptrdiff_t>(y - dy) * mask.stride + (from - dx);
    putShadowBeneathRow(row + from, masks, to - from, colour);
  };
  for (int y = top; y < bottom; ++y) {
    if (y >= skip.top && y < skip.bottom && skip.left < skip.right) {
      put(y, left, std::min(right, skip.left));
      put(y, std::max(left, skip.right), right);
    } else {
      put(y, left, right);
    }
  }
}

}  // namespace kit
