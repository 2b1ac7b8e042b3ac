#pragma once
// A portrait garment picture whose top rows (the collar) are red and whose bottom rows (the hem)
// are blue, and whether a painted area shows both: a picture cut to fill a wider box loses them.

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
