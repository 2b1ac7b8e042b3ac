#pragma once
// Cairo surfaces of the images on screen, converted once and reused while the image lives: a
// scrolling list paints the same pictures every frame. Main thread only.

#include <cairo.h>

#include "platform/ui/Image.hpp"

namespace kit {

class ImageSurfaces {
 public:
  // The surface of `image` (owned by the cache; valid until the next call).
  static cairo_surface_t* surfaceOf(const Image& image);
  static void clear();
};

}  // namespace kit
