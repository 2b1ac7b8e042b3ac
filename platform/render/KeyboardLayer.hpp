#pragma once
// The on-screen keyboard a window shows while it is up, kept as a raster: its keys and their
// titles cost a millisecond or more to paint, the same every frame, so the raster is copied for as
// long as the keyboard shows the same at the same scale and pixel phase.

#include <cairo.h>

#include <cstddef>

#include "platform/render/CairoHandles.hpp"
#include "platform/render/RasterPool.hpp"
#include "platform/ui/Rect.hpp"

namespace kit {

class KeyboardLayer {
 public:
  // Without `keeping`, the keyboard is painted afresh every time (the reference way).
  KeyboardLayer(RasterPool& pool, bool keeping) : pool_(pool), keeping_(keeping) {}

  // Paints the keyboard where it shows (Keyboard::shownFrame) into `cr`, whose user space is the
  // window's.
  void paint(cairo_t* cr);
  // Lets go of the raster (the keyboard went down).
  void release();

  // How many times the raster was painted, and composited.
  std::size_t painted() const { return painted_; }
  std::size_t composited() const { return composited_; }

 private:
  // Paints a `width` x `height` raster afresh for `frame` under the upright `m`, at a pixel phase
  // of (`phaseX`, `phaseY`); false, with nothing kept, where no raster could be made.
  bool paintRaster(const Rect& frame,
                   const cairo_matrix_t& m,
                   int width,
                   int height,
                   double phaseX,
                   double phaseY);

  RasterPool& pool_;
  bool keeping_;
  CairoSurfacePtr surface_;
  Rect frame_;
  double scaleX_ = 0;
  double scaleY_ = 0;
  double phaseX_ = 0;
  double phaseY_ = 0;
  std::size_t painted_ = 0;
  std::size_t composited_ = 0;
};

}  // namespace kit
