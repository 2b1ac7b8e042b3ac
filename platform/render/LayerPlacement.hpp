#pragma once
// Where a view's layer goes this frame, as the matrix of the context it is painted into places
// it. Upright (no rotation, skew or flip between the view and the device), its raster is painted
// at the device's scale and pixel phase and copied by whole pixels; otherwise it is painted
// upright at the renderer's scale and resampled by the transform, as the phone composites a
// moved layer. A big subtree partly outside what is painted keeps only its part on screen, which
// serves while the view stays at the same whole-pixel place on the screen, under the same clip.

#include <cairo.h>

#include <optional>
#include <utility>

#include "platform/render/LayerCache.hpp"
#include "platform/ui/Rect.hpp"

namespace kit {

// A raster's box in device pixels, from the pixel the view's origin falls in; `partial` when it
// holds only the part of the subtree on screen.
struct RasterBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool partial = false;

  bool isEmpty() const { return width <= 0 || height <= 0; }
};

class LayerPlacement {
 public:
  // The placement of a subtree painted into `cr` through its matrix `m`, at the renderer's
  // `scale`; `screenOffset` is where the pixels being painted lie on the screen (the target's
  // pixel (0, 0) is the screen's at that offset), when that is known. `wholeFrameArea`: only a
  // box of a frame is painted (what changed), and this is the whole frame's area in pixels.
  LayerPlacement(cairo_t* cr,
                 const cairo_matrix_t& m,
                 double scale,
                 bool shadowed,
                 const std::optional<std::pair<double, double>>& screenOffset,
                 std::optional<double> wholeFrameArea = std::nullopt);

  bool upright() const { return upright_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  double phaseX() const { return phaseX_; }
  double phaseY() const { return phaseY_; }
  // Whether the view's place on the screen is known, so that it may keep just its part on screen.
  bool onScreen() const { return onScreen_; }
  // Where the pixels of a raster with `box` lie on the screen, when they are painted there.
  std::optional<std::pair<double, double>> screenOffsetOf(const RasterBox& box) const;

  // What is painted at all, in the target's pixels.
  Rect shown() const;
  // Whether `layer`'s raster was painted for this placement: kept in part, for a clip that holds
  // what is painted now.
  bool matches(const ViewLayer& layer) const;
  // Whether `layer` is kept in part at this placement but for a clip that does not hold what is
  // painted now: painting only a box of a frame, it is left for the frames painted whole.
  bool keptInPartForAnotherClip(const ViewLayer& layer) const;
  // Has `layer` painted for this placement from now on: its scale and phase, and where a layer
  // kept in part lies on the screen.
  void adopt(ViewLayer& layer) const;
  // Records where `layer`, kept in part, lies on the screen now and what the screen shows of it.
  void recordOnScreen(ViewLayer& layer) const;

  // The raster box of a subtree whose ink is `ink` (in the view's coordinates); none when it
  // lies beyond the device's range.
  std::optional<RasterBox> boxOf(const Rect& ink) const;
  // Cuts `box` to what is to be kept of it: upright, of a big subtree partly outside what is
  // painted, only its part on screen (it may be left empty: nothing on screen). False where the
  // subtree is not to be kept at all, its place on the screen not being known.
  bool cutToScreen(RasterBox& box) const;

 private:
  cairo_t* cr_;
  bool upright_;
  bool shadowed_;
  double scaleX_;
  double scaleY_;
  double phaseX_;
  double phaseY_;
  bool onScreen_;
  double offsetX_;
  double offsetY_;
  double originX_;
  double originY_;
  mutable std::optional<Rect> shown_;
  std::optional<double> wholeFrameArea_;
};

}  // namespace kit
