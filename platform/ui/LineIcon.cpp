/*
 * Rasterises polylines into an alpha-only RGBA picture at twice the point size. For each pixel
 * centre it measures the distance to the nearest segment and turns that distance into coverage.
 * The colour channels stay zero; the template rendering mode lets a view paint the alpha in its
 * tint.
 */
#include "platform/ui/LineIcon.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kit {

std::shared_ptr<Image> lineIcon(Size size,
                                const std::vector<std::vector<Point>>& strokes,
                                double width) {
  constexpr double kScale = 2;
  const int pixelWidth = static_cast<int>(std::ceil(size.width * kScale));
  const int pixelHeight = static_cast<int>(std::ceil(size.height * kScale));
  const double half = width * kScale / 2;
  // Zero-filled, so red, green and blue stay 0 and only alpha is written below.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixelWidth) * pixelHeight * 4, 0);
  for (int y = 0; y < pixelHeight; ++y) {
    for (int x = 0; x < pixelWidth; ++x) {
      // The distance from the pixel's centre to the nearest stroke, in pixels.
      const double px = (x + 0.5) / kScale;
      const double py = (y + 0.5) / kScale;
      // Starts far away, so pixels far from every stroke get no coverage; a polyline of one point
      // has no segment and draws nothing.
      double nearest = 1e9;
      for (const auto& line : strokes) {
        for (std::size_t i = 1; i < line.size(); ++i) {
          const Point a = line[i - 1];
          const double dx = line[i].x - a.x;
          const double dy = line[i].y - a.y;
          const double length = dx * dx + dy * dy;
          // t projects the pixel onto the segment, clamped to its ends, which gives the round
          // caps; a zero-length segment measures to its one point.
          const double t =
              length > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length, 0.0, 1.0) : 0;
          nearest = std::min(nearest, std::hypot(px - a.x - t * dx, py - a.y - t * dy));
        }
      }
      // Full coverage within the half width, fading over one pixel. For a stroke 1 point wide,
      // half is 1 pixel: a pixel 1 away gets 0.5, and 1.5 away gets 0.
      const double coverage = std::clamp(half + 0.5 - nearest * kScale, 0.0, 1.0);
      rgba[(static_cast<std::size_t>(y) * pixelWidth + x) * 4 + 3] =
          static_cast<std::uint8_t>(std::lround(coverage * 255));
    }
  }
  return std::make_shared<Image>(pixelWidth, pixelHeight, std::move(rgba), kScale)
      ->withRenderingMode(Image::RenderingMode::alwaysTemplate);
}

}  // namespace kit
