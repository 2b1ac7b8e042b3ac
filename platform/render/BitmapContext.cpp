#include "platform/render/BitmapContext.hpp"

#include <cmath>

namespace kit {

BitmapContext::BitmapContext(Size size, bool opaque, double scale)
    : surface_(static_cast<int>(std::ceil(std::max(0.0, size.width) * scale)),
               static_cast<int>(std::ceil(std::max(0.0, size.height) * scale)),
               scale),
      cr_(cairo_create(surface_.cairo())),
      context_(std::make_unique<CairoGraphicsContext>(cr_)) {
  if (opaque) {
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
  }
  cairo_scale(cr_, scale, scale);
}

BitmapContext::~BitmapContext() {
  context_.reset();
  cairo_destroy(cr_);
}

std::shared_ptr<Image> BitmapContext::image() const {
  return surface_.toImage();
}

}  // namespace kit
