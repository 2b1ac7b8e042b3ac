#pragma once
// The pictures a frame will resample, found before it is painted and resampled on the worker pool
// first where there are several (ImageSurfaces), so that they are done side by side while the main
// thread paints.

#include <cairo.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/render/LayerCache.hpp"
#include "platform/render/SubtreeFacts.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class PictureLookAhead {
 public:
  // Subtrees drawn from the layers kept in `layers` are passed over.
  PictureLookAhead(LayerCache& layers, SubtreeFacts& facts) : layers_(layers), facts_(facts) {}

  // Has the pictures that painting `root` into `cr` (as the root) resamples asked for ahead.
  void prepare(cairo_t* cr, View& root);

 private:
  // Finds them in `view`'s subtree, as the renderer would place it under `m` (user space to
  // device pixels, upright), clipped to `clip` (device pixels) less `hole` (device pixels, a later
  // sibling's cover), if any; `cover` is that cover where the pictures of the subtree are painted
  // under it. A subtree under a transform, or drawn from its kept layer, is passed over.
  void find(View& view,
            cairo_matrix_t m,
            Rect clip,
            std::optional<Rect> hole,
            std::optional<Rect> cover,
            bool isRoot);
  // The picture `imageView` (with `bounds` its bounds on the device) shows, if any.
  void addPictureOf(const ImageView& imageView,
                    const cairo_matrix_t& m,
                    const Rect& clip,
                    const std::optional<Rect>& hole,
                    const std::optional<Rect>& cover,
                    const Rect& bounds);
  // Goes on into the subviews, but those a later sibling covers whole (a screen under the one
  // presented over it), which are not painted.
  void findInSubviews(View& view,
                      const cairo_matrix_t& m,
                      const Rect& clip,
                      const std::optional<Rect>& hole,
                      const std::optional<Rect>& cover);

  struct Picture {
    std::shared_ptr<const Image> image;
    Rect rect;  // where it is drawn, in its view's coordinates
    cairo_matrix_t toDevice;
    Rect clip;
    // What shows of it: all of the clip, or the rectangles the cover over it leaves of the clip
    // (none where the cover hides it all).
    std::array<Rect, 4> shown;
    std::size_t shownCount = 0;
  };
  LayerCache& layers_;
  SubtreeFacts& facts_;
  std::vector<Picture> pictures_;
  // For each depth of the walk: the covers of a view's later subviews, and which are covered.
  std::vector<std::pair<std::vector<Rect>, std::vector<bool>>> coverScratch_;
  std::size_t depth_ = 0;
};

}  // namespace kit
