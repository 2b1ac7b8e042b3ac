#pragma once
// Paints a view with its shadow, the way the phone casts one: the view's content is painted, its
// coverage (alpha) is blurred, moved by the shadow's offset and painted beneath it in the
// shadow's colour. Blurs are kept between frames and shared by every renderer of the process
// (under a lock): a blur depends only on the coverage it is made from, so a view whose coverage is
// the same pixel for pixel as one blurred before (a card scrolled by whole pixels, a still screen,
// a card of the same shape on another screen) reuses it.

#include <cairo.h>

#include <cstddef>
#include <vector>

#include "platform/render/CairoHandles.hpp"
#include "platform/render/ShadowBlur.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class ViewPainter;

class ShadowPainter {
 public:
  // The most bytes kept blurs may hold; the least recently used go first.
  static constexpr std::size_t kCacheBytes = 24u << 20;

  // The reference way takes no blur from those kept and keeps none, and paints the shadow under
  // all of the content, even where the content is opaque.
  explicit ShadowPainter(bool reference) : reference_(reference) {}

  // Paints shadowed `view` in its own coordinates into `cr`: its content (through `content`) once
  // into a group, and the group's coverage as the shadow beneath it. All of it is cut to the
  // shadow's reach.
  void paint(cairo_t* cr, View& view, ViewPainter& content);
  // The same into `cr` whose target is blank (a new layer): the content is painted straight into
  // the target and the shadow beneath it, with no group. False (nothing painted) where that
  // cannot be done.
  bool paintOnBlank(cairo_t* cr, View& view, ViewPainter& content);
  // The box of pixels around the middle of the coverage last read that are all fully covered, in
  // the pixels of the group or raster it was read from (empty when its middle pixel is not).
  const PixelBox& opaqueCoverage() const { return opaqueCoverage_; }

  // How many shadows this painter blurred so far; how many are kept, by all, and their bytes.
  std::size_t blurredCount() const { return blurred_; }
  static std::size_t cachedCount();
  static std::size_t cachedBytes();

  // The run of fully covered pixels across the middle row of `coverage` (one byte a pixel), as
  // far up and down as whole rows of that run are full.
  static PixelBox opaqueBoxOf(const unsigned char* coverage, int width, int height);

 private:
  // Reads the coverage of `group` (ARGB32) into `coverage_` and finds `opaqueCoverage_`.
  void readCoverage(cairo_surface_t* group);
  // The blurred coverage of `group` (ARGB32), an A8 mask made or found in the shared cache.
  // Reads the coverage first.
  CairoSurfacePtr blurredCoverage(cairo_surface_t* group, double sigma);
  // Paints the shadow of `layer` beneath nothing yet, from the coverage of `content`, a group
  // popped from `cr` (its source the shadow's colour).
  void maskGroupShadow(cairo_t* cr, const Layer& layer, cairo_pattern_t* content);
  // Leaves out of the clip of `cr` the pixels the last coverage found fully covered, where a
  // shadow painted beneath the content cannot show; `toPixels` maps user space to the group's
  // pixels. Nothing is left out where the box is empty or the map is not upright.
  void clipOutsideOpaqueCoverage(cairo_t* cr, const cairo_matrix_t& toPixels) const;
  // Puts `layer`'s shadow, through `mask` (the blurred coverage of `target`, an ARGB32 raster),
  // beneath what `target` holds, where the shadow's offset moves it by whole pixels; `toPixels`
  // maps user space to the raster's pixels. Passes over the last coverage's opaque box. False,
  // with nothing done, where the offset is not by whole pixels.
  // Whether the coverage read last holds ink outside `bounds` placed by `toPixels` (or cannot
  // tell): a shadow of that ink is cut at the reach.
  bool coveredOutside(const Rect& bounds, const cairo_matrix_t& toPixels, int width, int height)
      const;
  bool putShadowBeneath(cairo_surface_t* target,
                        const Layer& layer,
                        cairo_surface_t* mask,
                        const cairo_matrix_t& toPixels) const;

  bool reference_;
  std::size_t blurred_ = 0;
  std::vector<unsigned char> blurScratch_;
  std::vector<unsigned char> coverage_;
  PixelBox opaqueCoverage_;
};

}  // namespace kit
