/*
 * Paints one view onto a cairo context in a fixed order: background, the kind's content through
 * ControlPainter, the draw() hook, subviews through the injected callback, the kind's overlay,
 * then the border. paintBelow and paintAfter split that same order around one child, so a caller
 * can paint the child itself between them. Each part takes its own save and subview clip, so the
 * background and border always lie outside the clip.
 */
#include "platform/render/ViewPainter.hpp"

#include <algorithm>
#include <optional>

#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/ControlPainter.hpp"
#include "platform/render/CoverSearch.hpp"
#include "platform/render/PaintGeometry.hpp"

namespace kit {

void ViewPainter::paint(cairo_t* cr, View& view) {
  // Without a shown, visible background colour nothing is filled; paintBackground dereferences
  // that colour unchecked.
  if (isVisibleColor(shown(view).backgroundColor))
    paintBackground(cr, view);
  // Restored only after the overlay, so the clip from clipSubviews cuts content, drawn output,
  // subviews and overlay, but not the background or border.
  cairo_save(cr);
  clipSubviews(cr, view);
  ControlPainter::paintContent(cr, view, scale_);
  paintDrawn(cr, view);
  // The list may change while painting calls back into views; paint a copy.
  const auto children = view.subviews();
  paintSubviews_(cr, children);
  ControlPainter::paintOverlay(cr, view, scale_);
  cairo_restore(cr);
  paintBorder(cr, view);
}

void ViewPainter::clipSubviews(cairo_t* cr, View& view) {
  if (view.clipsToBounds()) {
    CairoGraphicsContext::roundedRect(cr, shown(view).bounds, view.layer().cornerRadius);
    cairo_clip(cr);
  }
}

void ViewPainter::paintBelow(cairo_t* cr,
                             View& view,
                             const View& child,
                             const std::function<void(cairo_t*)>& paintChild) {
  if (isVisibleColor(shown(view).backgroundColor))
    paintBackground(cr, view);
  cairo_save(cr);
  clipSubviews(cr, view);
  ControlPainter::paintContent(cr, view, scale_);
  paintDrawn(cr, view);
  const auto& subviews = view.subviews();
  const auto at = std::find_if(subviews.begin(), subviews.end(),
                               [&child](const auto& subview) { return subview.get() == &child; });
  // If `child` is not a subview, find_if yields end, and every subview is painted below
  // paintChild.
  if (at != subviews.begin())
    paintSubviews_(cr, Views(subviews.begin(), at));
  paintChild(cr);
  cairo_restore(cr);
}

void ViewPainter::paintAfter(cairo_t* cr, View& view, const View& child) {
  const auto& subviews = view.subviews();
  auto later = std::find_if(subviews.begin(), subviews.end(),
                            [&child](const auto& subview) { return subview.get() == &child; });
  // A missing `child` leaves `later` at end, so no subviews are painted after it.
  if (later != subviews.end())
    ++later;
  cairo_save(cr);
  clipSubviews(cr, view);
  if (later != subviews.end())
    paintSubviews_(cr, Views(later, subviews.end()));
  ControlPainter::paintOverlay(cr, view, scale_);
  cairo_restore(cr);
  paintBorder(cr, view);
}

void ViewPainter::paintBackground(cairo_t* cr, View& view) {
  const Rect b = shown(view).bounds;
  const double radius = view.layer().cornerRadius;
  // A background is not painted where subviews cover it with their own opaque ones.
  const auto uncovered = reference_ ? std::nullopt : CoverSearch::uncoveredBackground(cr, view);
  // An empty result means opaque subviews cover the whole background.
  if (uncovered && uncovered->empty())
    return;
  cairo_save(cr);
  const Color c = *shown(view).backgroundColor;
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
  if (uncovered && radius <= 0) {
    // Square, it is filled as the rectangles left: on whole pixels but for its own edges, which
    // cairo covers exactly as it would the whole background's.
    for (const Rect& r : *uncovered) {
      if (const auto part = r.intersection(b))
        cairo_rectangle(cr, part->minX(), part->minY(), part->width(), part->height());
    }
  } else {
    // With rounded corners, the uncovered rectangles become a clip and the rounded shape is filled
    // inside it.
    if (uncovered) {
      for (const Rect& r : *uncovered)
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
      cairo_clip(cr);
    }
    CairoGraphicsContext::roundedRect(cr, b, radius);
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

void ViewPainter::paintDrawn(cairo_t* cr, View& view) {
  const Rect b = shown(view).bounds;
  cairo_save(cr);
  // Cuts at the bounds only where clipSubviews has not, the kind keeps within its bounds and
  // facts_ reports that it draws itself.
  if (!view.clipsToBounds() && !view.paintsBeyondBounds() && facts_.drawsItself(view)) {
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_clip(cr);
  }
  CairoGraphicsContext context(cr);
  // draw() gets only the part of the bounds inside the clip extents, and is not called when they
  // do not meet.
  if (const auto visible = b.intersection(clipExtents(cr)))
    view.draw(context, *visible);
  cairo_restore(cr);
}

void ViewPainter::paintBorder(cairo_t* cr, View& view) {
  const Layer& layer = view.layer();
  if (layer.borderWidth <= 0 || layer.borderColor.alpha <= kInvisibleAlpha)
    return;
  const double w = layer.borderWidth;
  const Color c = layer.borderColor;
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
  cairo_set_line_width(cr, w);
  // The stroke straddles the path, so inset by half its width its outer edge lies on the bounds:
  // width 2 and radius 10 stroke a path inset by 1 with radius 9.
  CairoGraphicsContext::roundedRect(cr, shown(view).bounds.insetBy(w / 2, w / 2),
                                    std::max(0.0, layer.cornerRadius - w / 2));
  cairo_stroke(cr);
}

}  // namespace kit
