#pragma once
// The blur under a shadow: three box blurs, which approximate a Gaussian, on a plane of coverage;
// and the shadow put beneath what a raster holds.

#include <cstdint>
#include <vector>

namespace kit {

// Blurs the A8 plane `data` (`stride` bytes a row) in place: three box blurs, each average rounded
// down, as wide as approximates a Gaussian of standard deviation `sigma` pixels. What lies past the
// plane's edges counts as nothing. `scratch` is working memory kept between calls.
void blurAlpha(unsigned char* data,
               int width,
               int height,
               int stride,
               double sigma,
               std::vector<unsigned char>& scratch);

// The premultiplied ARGB32 pixel cairo paints a colour as (the colour last asked for on the thread
// is kept).
std::uint32_t premultipliedPixelOf(double red, double green, double blue, double alpha);

// A plane of pixels, `stride` bytes a row.
template <typename Byte>
struct PixelPlane {
  Byte* data = nullptr;
  int stride = 0;
  int width = 0;
  int height = 0;
};

// A box of pixels: [left, right) by [top, bottom).
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Puts a shadow of the premultiplied ARGB32 colour `shadow` beneath what the ARGB32 `raster`
// holds, as pixman composites a solid colour through an A8 mask with the DEST_OVER operator: each
// pixel becomes itself plus the colour times the mask times one less its own alpha, each product
// rounded as pixman rounds it, and the sum saturated. The mask's pixel (x, y) lies under the
// raster's (x + dx, y + dy); where there is no mask pixel nothing is added. The pixels in `skip`,
// which must all be opaque, are passed over.
void putShadowBeneath(const PixelPlane<unsigned char>& raster,
                      const PixelPlane<const unsigned char>& mask,
                      int dx,
                      int dy,
                      std::uint32_t shadow,
                      const PixelBox& skip);

}  // namespace kit
