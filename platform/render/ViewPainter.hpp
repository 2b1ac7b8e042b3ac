#pragma once
// Paints one view in its own coordinates, as the phone composites a layer: its background
// (rounded), its kind's content (image, text, control), what its draw() hook paints, its subviews
// (clipped when it masks to its bounds), its kind's overlay, then its border. The subviews are
// painted by whoever painted the view (the renderer, which places each, and may copy it from a
// layer kept of it); the view's background is left out where they cover it with opaque ones.

#include <cairo.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/render/SubtreeFacts.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class ViewPainter {
 public:
  using Views = std::vector<std::shared_ptr<View>>;
  // Paints `subviews` of a view into `cr`, whose user space is that view's coordinates.
  using SubviewPainting = std::function<void(cairo_t* cr, const Views& subviews)>;

  // The reference way paints the whole background, covered or not.
  ViewPainter(double scale, bool reference, SubtreeFacts& facts, SubviewPainting paintSubviews)
      : scale_(scale),
        reference_(reference),
        facts_(facts),
        paintSubviews_(std::move(paintSubviews)) {}

  // Paints `view` (its shadow aside) into `cr`, whose user space is the view's coordinates.
  void paint(cairo_t* cr, View& view);
  // Cuts what `cr` paints as `view` cuts its subviews: at its rounded bounds when it clips.
  static void clipSubviews(cairo_t* cr, View& view);
  // paint() in two parts about its subview `child`: what `view` paints below it (background,
  // content, the earlier subviews), then `paintChild` for it, each cut as paint() cuts them; and
  // what it paints over it (the later subviews, its kind's overlay, its border).
  void paintBelow(cairo_t* cr,
                  View& view,
                  const View& child,
                  const std::function<void(cairo_t*)>& paintChild);
  void paintAfter(cairo_t* cr, View& view, const View& child);

 private:
  void paintBackground(cairo_t* cr, View& view);
  // What its draw() hook paints, cut at its bounds unless its kind paints beyond them.
  void paintDrawn(cairo_t* cr, View& view);
  static void paintBorder(cairo_t* cr, View& view);

  double scale_;
  bool reference_;
  SubtreeFacts& facts_;
  SubviewPainting paintSubviews_;
};

}  // namespace kit
