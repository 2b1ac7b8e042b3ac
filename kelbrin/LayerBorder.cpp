/*
 * Builds a thin, untouchable subview along one edge of a box, which is the view's bounds unless a
 * size is given, places it, adds it to the view and returns it.
 */
#include "kelbrin/LayerBorder.hpp"

namespace kelbrin {

std::shared_ptr<kit::View> addBorder(kit::View& view,
                                     RectEdge edge,
                                     double xOffset,
                                     double yOffset,
                                     kit::Color color,
                                     double thickness,
                                     std::optional<double> length,
                                     std::optional<kit::Size> size) {
  // The box sets only where the line sits; the line is added to `view` even when a different size
  // is given.
  const kit::Size box = size.value_or(view.bounds().size);
  const bool horizontal = edge == RectEdge::top || edge == RectEdge::bottom;
  const double along = length.value_or(horizontal ? box.width : box.height);
  kit::Rect frame;
  switch (edge) {
    case RectEdge::top:
      frame = kit::Rect(xOffset, yOffset, along, thickness);
      break;
    case RectEdge::bottom:
      frame = kit::Rect(xOffset, box.height - thickness + yOffset, along, thickness);
      break;
    case RectEdge::left:
      frame = kit::Rect(xOffset, yOffset, thickness, along);
      break;
    case RectEdge::right:
      // The right edge is placed the same way: on a box 320 wide with thickness 2, x is 318 plus
      // xOffset.
      frame = kit::Rect(box.width - thickness + xOffset, yOffset, thickness, along);
      break;
  }
  auto line = std::make_shared<kit::View>(frame);
  line->setBackgroundColor(color);
  // The line takes no touches, so the views it covers still get them.
  line->setUserInteractionEnabled(false);
  line->markInternal();
  view.addSubview(line);
  return line;
}

}  // namespace kelbrin
