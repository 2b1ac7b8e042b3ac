/*
 * Resamples an image's RGBA bytes to a target size in pixels, which is the size in points times
 * the image's scale. The content mode sets a centred draw rectangle. Each output pixel centre is
 * mapped back to a source position and blended bilinearly from its four neighbours. Output pixels
 * that fall outside the rectangle keep their zeroed bytes.
 */
#include "kelbrin/ImageResize.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kelbrin {

std::shared_ptr<kit::Image> resize(const kit::Image& image,
                                   kit::Size size,
                                   kit::ContentMode contentMode) {
  const double scale = image.scale();
  // Rounded, not truncated: 100.2 points at scale 2 give 200 pixels.
  const int width = static_cast<int>(std::lround(size.width * scale));
  const int height = static_cast<int>(std::lround(size.height * scale));
  const int sourceWidth = image.pixelWidth(), sourceHeight = image.pixelHeight();
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
    return nullptr;

  // Where the source image lands in the new one, in pixels.
  double drawWidth = width, drawHeight = height;
  // For a 400x200 source into 100x100: sx = 0.25 and sy = 0.5. Fit uses 0.25, which draws 100x50
  // with top = 25. Aspect-fill uses 0.5, which draws 200x100 with left = -50, cropping the sides.
  // Any other mode draws across the whole target and stretches.
  const double sx = static_cast<double>(width) / sourceWidth;
  const double sy = static_cast<double>(height) / sourceHeight;
  if (contentMode == kit::ContentMode::scaleAspectFit) {
    const double s = std::min(sx, sy);
    drawWidth = sourceWidth * s;
    drawHeight = sourceHeight * s;
  } else if (contentMode == kit::ContentMode::scaleAspectFill) {
    const double s = std::max(sx, sy);
    drawWidth = sourceWidth * s;
    drawHeight = sourceHeight * s;
  }
  const double left = (width - drawWidth) / 2, top = (height - drawHeight) / 2;

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
  const auto& source = image.rgba();
  const auto sample = [&](int x, int y, int channel) {
    // Clamping repeats the edge pixel for neighbours past the last row or column, such as x0 + 1
    // at the right edge.
    x = std::clamp(x, 0, sourceWidth - 1);
    y = std::clamp(y, 0, sourceHeight - 1);
    return static_cast<double>(
        source[(static_cast<std::size_t>(y) * sourceWidth + x) * 4 + channel]);
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The source point under this pixel's centre, sampled bilinearly.
      const double u = (x + 0.5 - left) / drawWidth * sourceWidth - 0.5;
      const double v = (y + 0.5 - top) / drawHeight * sourceHeight - 0.5;
      // These bounds are the draw rectangle's edges in source terms; a pixel centre exactly on an
      // edge is still sampled.
      if (u < -0.5 || v < -0.5 || u > sourceWidth - 0.5 || v > sourceHeight - 0.5)
        continue;  // outside a fitted image: transparent
      const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
      // The fractional parts weight the four neighbours; u = 3.25 gives x0 = 3 and a weight of
      // 0.25 for column 4.
      const double fx = u - x0, fy = v - y0;
      for (int c = 0; c < 4; ++c) {
        const double value =
            sample(x0, y0, c) * (1 - fx) * (1 - fy) + sample(x0 + 1, y0, c) * fx * (1 - fy) +
            sample(x0, y0 + 1, c) * (1 - fx) * fy + sample(x0 + 1, y0 + 1, c) * fx * fy;
        // Blends are rounded and clamped to a byte before being stored.
        pixels[(static_cast<std::size_t>(y) * width + x) * 4 + c] =
            static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
      }
    }
  }
  // The new image keeps the source scale, so its size in points is `size`.
  return std::make_shared<kit::Image>(width, height, std::move(pixels), scale);
}

}  // namespace kelbrin
