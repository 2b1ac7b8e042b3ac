/*
 * Strokes a 1-point line in kLineColor along the top edge that dips to a notch tip centred on the
 * width. It is drawn as four segments, each begun with its own moveTo.
 */
#include "src/ui/TrianglePointDownBorderView.hpp"

#include "kelbrin/HexColor.hpp"
#include "platform/ui/GraphicsContext.hpp"

namespace tavlin {

void TrianglePointDownBorderView::draw(kit::GraphicsContext& context, const kit::Rect&) {
  const kit::Rect box = bounds();
  const double middle = box.size.width / 2;
  const kit::Point left{middle - kNotchHalfWidth, 0};
  // In a 320-wide view the notch runs from x 147.5 to 172.5, with its tip at x 160, kNotchDepth
  // down.
  const kit::Point tip{middle, kNotchDepth};
  const kit::Point right{middle + kNotchHalfWidth, 0};
  context.beginPath();
  context.moveTo({0, 0});
  context.addLineTo(left);
  context.moveTo(left);
  context.addLineTo(tip);
  context.moveTo(tip);
  context.addLineTo(right);
  context.moveTo(right);
  context.addLineTo({box.size.width, 0});
  context.setLineWidth(1);
  context.setStrokeColor(kelbrin::HexColor::fromHex(kLineColor));
  context.strokePath();
}

}  // namespace tavlin
