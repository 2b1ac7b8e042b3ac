#pragma once
// The layers a renderer keeps: for a view whose subtree did not change since it was last painted,
// a raster of it that is composited in its place. A layer is kept for one device scale and pixel
// phase; the least recently used lose their pixels when the layers hold more than their budget
// after a frame, and the layers of views that are gone are dropped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/CairoHandles.hpp"
#include "platform/render/RasterPool.hpp"
#include "platform/render/ShadowBlur.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/View.hpp"

namespace kit {

// A kept raster of a view's subtree, painted for one device scale and pixel phase: its pixels
// start `left`, `top` device pixels from the pixel the view's origin falls in.
struct ViewLayer {
  std::weak_ptr<Object> view;  // the view it belongs to, to tell a new view at the same address
  std::uint64_t fingerprint = 0;
  std::uint64_t lastFrame = 0;
  double scaleX = 0;
  double scaleY = 0;
  double phaseX = 0;
  double phaseY = 0;
  int left = 0;
  int top = 0;
  // Only the part on screen is kept (a big subtree partly outside what is painted): the raster
  // serves while the view stays at the same whole-pixel place on the screen (the origin, in
  // screen pixels), under the same clip (`shown`, in screen pixels) or one within it (a frame
  // painted again only in a box), whether it is painted onto the screen or into an ancestor's
  // layer. Recorded also when such a view is seen changed, so
  // that it is kept once it is seen again as it was.
  bool partial = false;
  // Every pixel opaque: painted over an opaque background covering the raster.
  bool opaque = false;
  // Otherwise, a box of pixels known to be all opaque (a shadowed view's picture or background,
  // its shadow beneath it), in the raster's pixels; empty where none is known.
  PixelBox opaqueBox;
  double originX = 0;
  double originY = 0;
  Rect shown;
  // The subtree, as it is, cannot be kept: where it paints is not known, or it is too big.
  bool unkept = false;
  CairoSurfacePtr surface;
  std::size_t bytes = 0;
  // Its subtree is being painted into `surface`.
  bool painting = false;
  // Its subtree was painted into a raster before.
  bool paintedBefore = false;
  // A turned layer's parts of its fingerprint when it was painted (SubtreeFacts): what its view
  // paints itself, and for each subview its part and where it may paint (in the view's
  // coordinates, empty where it does not show), so that when only some subviews change (a stamp
  // fading in on a dragged card) only where they paint, before and now, is painted again.
  struct SubviewPrint {
    const View* view = nullptr;
    std::uint64_t print = 0;
    Rect ink;
  };
  std::optional<std::uint64_t> ownPrint;
  std::vector<SubviewPrint> subviewPrints;
};

class LayerCache {
 public:
  // The most bytes kept layers may hold after a frame, unless told otherwise.
  static constexpr std::size_t kBytes = 32u << 20;

  // Rasters of layers that lose their pixels go back to `pool`.
  explicit LayerCache(RasterPool& pool, std::size_t budget = kBytes)
      : pool_(pool), budget_(budget) {}
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;

  // The layer of `view`, if it has one.
  ViewLayer* find(const View& view);
  // The layer of `view`, if it has pixels kept.
  const ViewLayer* withPixels(const View& view);
  // The layer of `view`, made when it has none, and whether it is new: when another view lived at
  // the same address before, its layer is started anew.
  std::pair<ViewLayer&, bool> layerOf(View& view);
  // Lets go of the raster of `view`'s layer, and has the layer seen as new next time (a subtree
  // that cannot be kept as it is).
  void forget(const View& view);

  // Keeps `surface` as `layer`'s pixels.
  void keep(ViewLayer& layer, CairoSurfacePtr surface);
  // Lets go of `layer`'s pixels: their memory goes back to the pool.
  void dropPixels(ViewLayer& layer);
  // After a frame: drops the layers of views that are gone, has the pool free the memory it kept
  // too long, then, over the budget, has the least recently used layers lose their pixels.
  void trim();

  // How many layers have pixels, and the bytes they hold.
  std::size_t count() const;
  std::size_t bytes() const { return bytes_; }

  // While a layer's subtree paints into it, that layer must stay as it is: painting the subtree
  // may add layers and drop the pixels of others, but neither drops it nor starts it anew.
  class Painting {
   public:
    Painting(LayerCache& cache, const View& view, ViewLayer& layer);
    ~Painting();
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;

   private:
    LayerCache& cache_;
    const View& view_;
    ViewLayer& layer_;
  };

 private:
  RasterPool& pool_;
  std::size_t budget_;
  std::unordered_map<const View*, ViewLayer> layers_;
  std::size_t bytes_ = 0;
};

}  // namespace kit
