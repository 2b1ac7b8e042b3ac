#pragma once
// Paints a view tree with Cairo, the way the phone composites its layers: each view's shadow,
// background (rounded), its kind's content (image, text, control), what its draw() hook paints,
// its subviews (clipped when it masks to its bounds), then its border; alpha and transforms apply
// to the whole subtree. Hidden and fully transparent views are skipped, and so is every subtree
// that lies outside what is being painted. Snapshots and the desktop window call it; a window
// also shows the on-screen keyboard while it is up.

#include <cairo.h>

#include <cstddef>

#include "platform/render/Surface.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class Renderer {
 public:
  explicit Renderer(double scale = 2) : scale_(scale) {}

  double scale() const { return scale_; }

  // Paints `view` and its subtree (the view as the root: its own position and transform are
  // left out) into a new surface of its bounds' size at the renderer's scale.
  Surface render(View& view);
  // Paints `view` as the root into `cr`, whose user space must be the view's bounds in points.
  void paint(cairo_t* cr, View& view);

  // How many views the last paint drew (those skipped as hidden or off screen not counted).
  std::size_t paintedViewCount() const { return painted_; }

 private:
  void paintView(cairo_t* cr, View& view, bool isRoot);
  void paintLayerAndContent(cairo_t* cr, View& view);
  void paintShadowed(cairo_t* cr, View& view);
  void paintKeyboard(cairo_t* cr);

  double scale_;
  std::size_t painted_ = 0;
};

}  // namespace kit
