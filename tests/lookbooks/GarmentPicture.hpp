#pragma once
// A portrait garment picture whose top rows (the collar) are red and whose bottom rows (the hem)
// are blue, the same garment on a plain ground, and whether a painted area shows both collar and
// hem: a picture cut to fill a wider box loses them.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Surface.hpp"
#include "platform/ui/Image.hpp"

namespace support {

inline std::shared_ptr<kit::Image> collarToHemPicture() {
  constexpr int width = 60, height = 80, band = 4;
  std::vector<std::uint8_t> rgba(width * height * 4, 128);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      auto* pixel = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
      if (y < band)
        pixel[0] = 255, pixel[1] = 0, pixel[2] = 0;
      else if (y >= height - band)
        pixel[0] = 0, pixel[1] = 0, pixel[2] = 255;
      pixel[3] = 255;
    }
  return std::make_shared<kit::Image>(width, height, std::move(rgba));
}

// A product picture of a garment on a plain grey ground: 60 by 80, the garment filling the middle
// three fifths of its width from a fifth of its height to near its foot (a red collar on top, a
// blue hem below and green between), the ground round it as a catalogue's pictures leave it.
inline std::shared_ptr<kit::Image> garmentOnGroundPicture() {
  constexpr int width = 60, height = 80, band = 4;
  constexpr int left = 12, right = 48, top = 16, foot = 76;
  std::vector<std::uint8_t> rgba(width * height * 4, 128);
  for (int y = top; y < foot; ++y)
    for (int x = left; x < right; ++x) {
      auto* pixel = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
      if (y < top + band)
        pixel[0] = 255, pixel[1] = 0, pixel[2] = 0;
      else if (y >= foot - band)
        pixel[0] = 0, pixel[1] = 0, pixel[2] = 255;
      else
        pixel[0] = 0, pixel[1] = 160, pixel[2] = 0;
    }
  for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4)
    rgba[alpha] = 255;
  return std::make_shared<kit::Image>(width, height, std::move(rgba));
}

// Whether the column through the middle of `area` (window points, the picture at scale 1) shows
// the red collar and the blue hem.
inline bool showsCollarAndHem(const kit::Surface& picture, const kit::Rect& area) {
  bool collar = false, hem = false;
  const int x = static_cast<int>(area.midX());
  for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y) {
    const kit::Color c = picture.pixel(x, y);
    collar = collar || (c.red > 0.9 && c.blue < 0.1);
    hem = hem || (c.blue > 0.9 && c.red < 0.1);
  }
  return collar && hem;
}

}  // namespace support
