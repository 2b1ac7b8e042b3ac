/*
 * Sizes the surface in whole pixels by rounding points times scale up (10.2 points at scale 2
 * gives 21 pixels), paints it white when opaque, then scales the context so later drawing is in
 * points.
 */
#include "platform/render/BitmapContext.hpp"

#include <cmath>

namespace kit {

BitmapContext::BitmapContext(Size size, bool opaque, double scale)
    : surface_(static_cast<int>(std::ceil(std::max(0.0, size.width) * scale)),
               static_cast<int>(std::ceil(std::max(0.0, size.height) * scale)),
               scale),
      cr_(contextOn(surface_.cairo())),
      context_(std::make_unique<CairoGraphicsContext>(cr_.get())) {
  if (opaque) {
    cairo_set_source_rgb(cr_.get(), 1, 1, 1);
    cairo_paint(cr_.get());
  }
  cairo_scale(cr_.get(), scale, scale);
}

std::shared_ptr<Image> BitmapContext::image() const {
  return surface_.toImage();
}

}  // namespace kit
