#pragma once
// The frame a benchmark paints a window into, one screen at the renderer's scale, reused for every
// frame as a display's buffer is: each paint clears it, paints the view tree and flushes the
// pixels so that the work cannot be skipped.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstddef>
#include <cstring>

#include "platform/render/Renderer.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/View.hpp"

namespace benchframe {

class BenchFrame {
 public:
  // A frame of `pixelWidth` x `pixelHeight` pixels; the default is the default window at scale 2.
  explicit BenchFrame(int pixelWidth = 750, int pixelHeight = 1624, double scale = 2)
      : surface_(pixelWidth, pixelHeight, scale), cr_(cairo_create(surface_.cairo())) {
    cairo_scale(cr_, scale, scale);
    // A display's buffer is in use before the first frame is painted into it: its memory is
    // written now, so that the first frame does not pay for the system's first touch of it.
    cairo_surface_t* pixels = surface_.cairo();
    cairo_surface_flush(pixels);
    std::memset(cairo_image_surface_get_data(pixels), 0,
                static_cast<std::size_t>(cairo_image_surface_get_stride(pixels)) *
                    static_cast<std::size_t>(cairo_image_surface_get_height(pixels)));
    cairo_surface_mark_dirty(pixels);
  }
  ~BenchFrame() { cairo_destroy(cr_); }
  BenchFrame(const BenchFrame&) = delete;
  BenchFrame& operator=(const BenchFrame&) = delete;

  // Paints `view` (as the root) into the frame, cleared first unless, as a window's frame, the
  // view paints every pixel of it.
  void paint(kit::Renderer& renderer, kit::View& view) {
    const auto [width, height] = kit::Renderer::framePixelSize(view, renderer.scale());
    if (width < surface_.pixelWidth() || height < surface_.pixelHeight() ||
        !kit::Renderer::paintsEveryPixel(view, renderer.scale())) {
      cairo_save(cr_);
      cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr_);
      cairo_restore(cr_);
    }
    renderer.paint(cr_, view);
    cairo_surface_flush(surface_.cairo());
    benchmark::DoNotOptimize(surface_.row(0));
  }

  const kit::Surface& surface() const { return surface_; }

 private:
  kit::Surface surface_;
  cairo_t* cr_;
};

}  // namespace benchframe
