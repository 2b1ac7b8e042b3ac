/*
 * Paints the on-screen keyboard either directly or from a kept raster. paint() works out where the
 * keyboard's frame falls on the device pixel grid. It has paintRaster() draw a new raster from the
 * pool only when the frame's size, the scale or the pixel phase changed, and otherwise copies the
 * kept raster by whole pixels. release() hands the raster back to the pool.
 */
#include "platform/render/KeyboardLayer.hpp"

#include <cmath>

#include "platform/render/ControlPainter.hpp"
#include "platform/render/PaintGeometry.hpp"
#include "platform/ui/Keyboard.hpp"

namespace kit {

void KeyboardLayer::paint(cairo_t* cr) {
  const Rect frame = Keyboard::shownFrame();
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (!keeping_ || !isUpright(m) || frame.isEmpty()) {
    ControlPainter::paintKeyboard(cr, frame);
    return;
  }
  double x0 = frame.minX();
  double y0 = frame.minY();
  double x1 = frame.maxX();
  double y1 = frame.maxY();
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  if (!withinDeviceRange(x0, y0, x1, y1)) {
    ControlPainter::paintKeyboard(cr, frame);
    return;
  }
  // Example: x0 = 10.25 and x1 = 110.5 give left 10, phaseX 0.25 and width 111 − 10 = 101, so the
  // raster covers every pixel the frame touches.
  const double left = std::floor(x0);
  const double top = std::floor(y0);
  const double phaseX = x0 - left;
  const double phaseY = y0 - top;
  // Only the frame's size is compared, not its place, so a frame moved by whole device pixels
  // keeps its phase and the same raster is copied at the new left and top.
  if (!surface_ || frame_.size != frame.size || scaleX_ != m.xx || scaleY_ != m.yy ||
      phaseX_ != phaseX || phaseY_ != phaseY) {
    const int width = static_cast<int>(std::ceil(x1) - left);
    const int height = static_cast<int>(std::ceil(y1) - top);
    if (!paintRaster(frame, m, width, height, phaseX, phaseY)) {
      ControlPainter::paintKeyboard(cr, frame);
      return;
    }
  }
  cairo_save(cr);
  // The raster is placed in device pixels at (left, top), and it lands on whole pixels, so nearest
  // filtering copies it without resampling.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, surface_.get(), left, top);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  ++composited_;
}

bool KeyboardLayer::paintRaster(const Rect& frame,
                                const cairo_matrix_t& m,
                                int width,
                                int height,
                                double phaseX,
                                double phaseY) {
  // The old raster is returned before a new one is taken; on failure nothing is kept and the
  // caller paints directly.
  pool_.giveBack(std::move(surface_));
  surface_ = pool_.take(width, height);
  if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
    surface_.reset();
    return false;
  }
  {
    const CairoContextPtr lc = contextOn(surface_.get());
    cairo_matrix_t lm;
    // The translation puts frame.minX at device x = phaseX (m.xx·minX + phaseX − m.xx·minX), so
    // the raster's pixel (0, 0) is the one the frame's corner falls in, matching left and top in
    // paint().
    cairo_matrix_init(&lm, m.xx, 0, 0, m.yy, phaseX - m.xx * frame.minX(),
                      phaseY - m.yy * frame.minY());
    cairo_set_matrix(lc.get(), &lm);
    ControlPainter::paintKeyboard(lc.get(), frame);
  }
  // The context was released at the closing brace above; flushing readies the drawn pixels before
  // the raster is used as a source.
  cairo_surface_flush(surface_.get());
  // The state that paint() compares against is recorded only once a raster was actually drawn.
  frame_ = frame;
  scaleX_ = m.xx;
  scaleY_ = m.yy;
  phaseX_ = phaseX;
  phaseY_ = phaseY;
  ++painted_;
  return true;
}

void KeyboardLayer::release() {
  pool_.giveBack(std::move(surface_));
}

}  // namespace kit
