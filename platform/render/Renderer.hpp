#pragma once
// Paints a view tree with Cairo, the way the phone composites its layers: each view's shadow,
// background (rounded), its kind's content (image, text, control), what its draw() hook paints,
// its subviews (clipped when it masks to its bounds), then its border; alpha and transforms apply
// to the whole subtree. Hidden and fully transparent views are skipped, and so is every subtree
// that lies outside what is being painted. Snapshots and the desktop window call it; a window
// also shows the on-screen keyboard while it is up.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "platform/render/Surface.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class Renderer {
 public:
  explicit Renderer(double scale = 2) : scale_(scale) {}
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  double scale() const { return scale_; }

  // Paints `view` and its subtree (the view as the root: its own position and transform are
  // left out) into a new surface of its bounds' size at the renderer's scale.
  Surface render(View& view);
  // Paints `view` as the root into `cr`, whose user space must be the view's bounds in points.
  void paint(cairo_t* cr, View& view);

  // How many views the last paint drew (those skipped as hidden or off screen not counted).
  std::size_t paintedViewCount() const { return painted_; }

  // Blurred shadows are kept between frames: a shadow is the blur of what its view covers, so a
  // view whose coverage is the same pixel for pixel as in an earlier frame (a card scrolled by
  // whole pixels, a still screen) reuses that blur. How many shadows were blurred so far, how
  // many are kept and the bytes they hold.
  std::size_t shadowsBlurred() const { return shadowsBlurred_; }
  std::size_t cachedShadowCount() const { return shadows_.size(); }
  std::size_t cachedShadowBytes() const { return shadowBytes_; }
  // The most bytes kept shadows may hold; the least recently used go first.
  static constexpr std::size_t kShadowCacheBytes = 16u << 20;

 private:
  void paintView(cairo_t* cr, View& view, bool isRoot);
  void paintLayerAndContent(cairo_t* cr, View& view);
  void paintShadowed(cairo_t* cr, View& view);
  void paintKeyboard(cairo_t* cr);

  // A blurred coverage mask (A8) and what it was made from: the coverage's size, a hash of its
  // alpha values and the blur's standard deviation.
  struct Shadow {
    int width = 0;
    int height = 0;
    std::uint64_t coverageHash = 0;
    double sigma = 0;
    cairo_surface_t* mask = nullptr;
  };
  // The blurred coverage of `group` (ARGB32), made or found in the cache; owned by the cache.
  cairo_surface_t* blurredCoverage(cairo_surface_t* group, double sigma);

  double scale_;
  std::size_t painted_ = 0;
  std::list<Shadow> shadows_;  // most recently used first
  std::size_t shadowBytes_ = 0;
  std::size_t shadowsBlurred_ = 0;
  std::vector<unsigned char> blurScratch_;
  std::vector<unsigned char> coverage_;
};

}  // namespace kit
