#include "platform/render/ShadowBlur.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kit {

// Rows are blurred in place from running totals of each row; columns are blurred a row at a time
// from a copy of the plane with running sums per column, so that memory is read in order.
// The column passes are loops over whole rows that the compiler vectorizes when asked to (at -O2
// it does not, as the width is not known).
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize", "vect-cost-model=dynamic")))
#endif
void blurAlpha(unsigned char* data,
               int width,
               int height,
               int stride,
               double sigma,
               std::vector<unsigned char>& scratch) {
  const int radius = std::max(1, static_cast<int>(std::lround(sigma * 0.93)));
  const int window = 2 * radius + 1;
  // A sum of `window` bytes divided by `window`, as a multiplication and a shift: exact for
  // every such sum while window < 256 (255 * window^2 < 2^24); a wider window divides.
  const std::uint32_t reciprocal = (window < 256) ? ((1u << 24) + window - 1) / window : 0;
  const auto average = [&](std::uint32_t sum) {
    return static_cast<unsigned char>(reciprocal ? (sum * reciprocal) >> 24
                                                 : sum / static_cast<std::uint32_t>(window));
  };
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  scratch.resize(w * h);
  unsigned char* copy = scratch.data();
  std::vector<std::uint32_t> columnSums(w);
  std::uint32_t* sums = columnSums.data();
  // A row's running totals: prefix[k] holds the sum of the row's first k bytes of its span.
  std::vector<std::uint32_t> prefixSums(w + 1);
  std::uint32_t* prefix = prefixSums.data();
  const auto row = [&](int y) { return data + static_cast<std::ptrdiff_t>(y) * stride; };
  for (int round = 0; round < 3; ++round) {
    for (int y = 0; y < height; ++y) {
      unsigned char* start = row(y);
      // Only the span from `radius` before the first covered pixel to `radius` after the last
      // can change; a row with nothing covered stays empty.
      int first = 0;
      while (first < width && start[first] == 0)
        ++first;
      if (first == width)
        continue;
      int last = width - 1;
      while (start[last] == 0)
        --last;
      const int from = std::max(0, first - radius);
      const int to = std::min(width - 1, last + radius);
      // Each pixel's window is the difference of two running totals: the totals are one
      // dependent addition per pixel, and the differences have none, so they go many at a time.
      // Before `from` the row holds nothing, so a window reaching past it starts at it.
      const int end = std::min(width, to + radius + 1);
      prefix[0] = 0;
      for (int i = from; i < end; ++i)
        prefix[i - from + 1] = prefix[i - from] + start[i];
      const auto windowSum = [&](int i) {
        return prefix[std::min(i + radius + 1, width) - from] -
               prefix[std::max(i - radius, from) - from];
      };
      // The window leaves the span at the left up to `middleFrom` and at the row's end from
      // `middleTo` on; between them it lies whole within the totals.
      const int middleFrom = std::min(to + 1, from + radius);
      const int middleTo = std::max(middleFrom, std::min(to + 1, width - radius - 1));
      for (int i = from; i < middleFrom; ++i)
        start[i] = average(windowSum(i));
      if (middleTo > middleFrom) {
        const std::uint32_t* right = prefix + (middleFrom + radius + 1 - from);
        const std::uint32_t* left = prefix + (middleFrom - radius - from);
        unsigned char* target = start + middleFrom;
        const int count = middleTo - middleFrom;
        if (reciprocal) {
          for (int k = 0; k < count; ++k)
            target[k] = static_cast<unsigned char>(((right[k] - left[k]) * reciprocal) >> 24);
        } else {
          for (int k = 0; k < count; ++k)
            target[k] = average(right[k] - left[k]);
        }
      }
      for (int i = middleTo; i <= to; ++i)
        start[i] = average(windowSum(i));
    }
    for (int y = 0; y < height; ++y)
      std::memcpy(copy + static_cast<std::size_t>(y) * w, row(y), w);
    const auto source = [&](int y) { return copy + static_cast<std::size_t>(y) * w; };
    std::fill(sums, sums + width, 0u);
    for (int i = 0; i <= radius && i < height; ++i) {
      const unsigned char* in = source(i);
      for (int x = 0; x < width; ++x)
        sums[x] += in[x];
    }
    static const unsigned char kNothing[1] = {};
    for (int y = 0; y < height; ++y) {
      unsigned char* __restrict target = row(y);
      std::uint32_t* __restrict running = sums;
      // What leaves the window and what enters it; a row of nothing where the plane ends.
      const bool leaves = y - radius >= 0;
      const bool enters = y + radius + 1 < height;
      const unsigned char* __restrict out = leaves ? source(y - radius) : kNothing;
      const unsigned char* __restrict in = enters ? source(y + radius + 1) : kNothing;
      if (reciprocal) {
        for (int x = 0; x < width; ++x)
          target[x] = static_cast<unsigned char>((running[x] * reciprocal) >> 24);
      } else {
        for (int x = 0; x < width; ++x)
          target[x] = average(running[x]);
      }
      if (leaves)
        for (int x = 0; x < width; ++x)
          running[x] -= out[x];
      if (enters)
        for (int x = 0; x < width; ++x)
          running[x] += in[x];
    }
  }
}

}  // namespace kit
