#pragma once
// Which views are hidden under opaque ones. A view whose later sibling covers it with an opaque
// background (a screen under the one presented over it, a card under the pile's top one) need not
// be painted there; a background its subviews cover need not be painted under them; a raster the
// covers fill whole need not be blanked first. The covers are found from what views paint opaque
// themselves (an opaque background, an opaque picture), and through views that paint nothing of
// their own and only move what they hold (a pile, a container), a few levels deep.

#include <cairo.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/CairoHandles.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class CoverSearch {
 public:
  using Views = std::vector<std::shared_ptr<View>>;
  // Covers are looked for this many containers deep, among this many views in all.
  static constexpr int kMaxDepth = 4;
  static constexpr std::size_t kMaxViews = 64;
  // Siblings beyond this many are painted without looking for covers.
  static constexpr std::size_t kMaxSiblings = 32;

  // The part of `view`'s bounds it paints opaque itself, under whatever it holds: its opaque
  // background, or the opaque picture an image view shows; its own alpha is left out.
  static std::optional<Rect> opaquePartOf(View& view);
  // The part of `view`'s frame (in its superview's coordinates) its opaque background or picture
  // covers whatever it shows, when there is one.
  static std::optional<Rect> opaqueCover(View& view);
  // Adds the covers `child` puts over what its earlier siblings painted, in its superview's
  // coordinates: its own opaque part's, or, through a child that paints nothing of its own and
  // only moves what it holds, those of its subviews.
  static void addCovers(View& child, std::vector<Rect>& covers);

  // The pixels of a `width` x `height` raster, which `view`'s bounds' coordinates map to by
  // `toPixels` (upright), that its opaque background or picture and the covers of its subviews
  // hold whole.
  static CairoRegionPtr coveredPixels(View& view,
                                      const cairo_matrix_t& toPixels,
                                      int width,
                                      int height);
  // The parts of what `view`'s background would paint in `cr` that no subview's opaque cover
  // hides, on whole device pixels (in `view`'s coordinates; none left when it is all covered);
  // none found when too little is covered to be worth a clip.
  static std::optional<std::vector<Rect>> uncoveredBackground(cairo_t* cr, View& view);

  // Each of `children`'s largest cover, painted under the upright `m`, on whole device pixels (in
  // their superview's coordinates); covers under 8 pixels either way are left out, and so are
  // those of children whose frame lies outside `within` (what is painted), which hide nothing
  // painted.
  static std::vector<std::optional<Rect>> largestCovers(
      const Views& children,
      const cairo_matrix_t& m,
      const std::optional<Rect>& within = std::nullopt);
  // Of `covers` (one or none for each sibling), those after `index`, the one overlapping `frame`
  // most.
  static std::optional<Rect> largestOverlap(const std::vector<std::optional<Rect>>& covers,
                                            std::size_t index,
                                            const Rect& frame);
  // Which of `children` the covers of later siblings hold whole; `covers` is working memory.
  static void markCovered(const Views& children,
                          std::vector<Rect>& covers,
                          std::vector<bool>& covered);

 private:
  static void addCovers(View& child, std::vector<Rect>& covers, int depth, std::size_t& budget);
  // Cuts `covers` to what `view` shows of its subviews when it clips to its bounds: past its clip
  // they cover nothing.
  static void clipCovers(View& view, std::vector<Rect>& covers);
  // Moves the covers from `first` on, found among `child`'s subviews, into its superview's
  // coordinates, cut where `child` cuts what it holds.
  static void coversToSuperview(View& child, std::vector<Rect>& covers, std::size_t first);
};

}  // namespace kit
