#include "platform/render/LayerPlacement.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/PaintGeometry.hpp"

namespace kit {

LayerPlacement::LayerPlacement(cairo_t* cr,
                               const cairo_matrix_t& m,
                               double scale,
                               bool shadowed,
                               const std::optional<std::pair<double, double>>& screenOffset,
                               std::optional<double> wholeFrameArea)
    : cr_(cr),
      upright_(isUpright(m)),
      shadowed_(shadowed),
      scaleX_(upright_ ? m.xx : scale),
      scaleY_(upright_ ? m.yy : scale),
      phaseX_(upright_ ? m.x0 - std::floor(m.x0) : 0),
      phaseY_(upright_ ? m.y0 - std::floor(m.y0) : 0),
      onScreen_(upright_ && !shadowed && screenOffset.has_value()),
      offsetX_(onScreen_ ? screenOffset->first : 0),
      offsetY_(onScreen_ ? screenOffset->second : 0),
      originX_(upright_ ? std::floor(m.x0) : 0),
      originY_(upright_ ? std::floor(m.y0) : 0),
      wholeFrameArea_(wholeFrameArea) {}

std::optional<std::pair<double, double>> LayerPlacement::screenOffsetOf(
    const RasterBox& box) const {
  if (!onScreen_)
    return std::nullopt;
  return std::pair{offsetX_ + originX_ + box.left, offsetY_ + originY_ + box.top};
}

Rect LayerPlacement::shown() const {
  if (!shown_) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    shown_ = clipExtents(cr_);
    cairo_restore(cr_);
  }
  return *shown_;
}

bool LayerPlacement::matches(const ViewLayer& layer) const {
  return layer.scaleX == scaleX_ && layer.scaleY == scaleY_ && layer.phaseX == phaseX_ &&
         layer.phaseY == phaseY_ &&
         (!layer.partial || (onScreen_ && layer.originX == offsetX_ + originX_ &&
                             layer.originY == offsetY_ + originY_ &&
                             layer.shown.contains(shown().offsetBy(offsetX_, offsetY_))));
}

bool LayerPlacement::keptInPartForAnotherClip(const ViewLayer& layer) const {
  return wholeFrameArea_ && layer.partial && onScreen_ && layer.scaleX == scaleX_ &&
         layer.scaleY == scaleY_ && layer.phaseX == phaseX_ && layer.phaseY == phaseY_ &&
         layer.originX == offsetX_ + originX_ && layer.originY == offsetY_ + originY_ &&
         !layer.shown.contains(shown().offsetBy(offsetX_, offsetY_));
}

void LayerPlacement::adopt(ViewLayer& layer) const {
  layer.scaleX = scaleX_;
  layer.scaleY = scaleY_;
  layer.phaseX = phaseX_;
  layer.phaseY = phaseY_;
  if (layer.partial)
    recordOnScreen(layer);
}

void LayerPlacement::recordOnScreen(ViewLayer& layer) const {
  layer.partial = onScreen_;
  layer.originX = offsetX_ + originX_;
  layer.originY = offsetY_ + originY_;
  if (onScreen_)
    layer.shown = shown().offsetBy(offsetX_, offsetY_);
}

std::optional<RasterBox> LayerPlacement::boxOf(const Rect& ink) const {
  const double x0 = scaleX_ * ink.minX() + phaseX_;
  const double y0 = scaleY_ * ink.minY() + phaseY_;
  const double x1 = scaleX_ * ink.maxX() + phaseX_;
  const double y1 = scaleY_ * ink.maxY() + phaseY_;
  if (!withinDeviceRange(x0, y0, x1, y1))
    return std::nullopt;
  const int left = static_cast<int>(std::floor(x0));
  const int top = static_cast<int>(std::floor(y0));
  return RasterBox{left, top, static_cast<int>(std::ceil(x1)) - left,
                   static_cast<int>(std::ceil(y1)) - top};
}

bool LayerPlacement::cutToScreen(RasterBox& box) const {
  // Upright, a big subtree partly outside what is painted (a list's content, a page beside the
  // one shown, a deck running below the screen) is not kept whole, as that would paint what is
  // not seen. Painted onto the screen, its part on screen is kept, for as long as it stays where
  // it is; inside another layer, its parts on screen are kept instead. A small one (a row at the
  // list's edge) is kept whole, and so is a shadowed view: blurring only what is on screen would
  // darken a half-visible view's shadow along the screen's edge.
  if (!upright_ || shadowed_)
    return true;
  const Rect screen = shown();
  const bool whollyShown = originX_ + box.left >= screen.minX() - 1 &&
                           originY_ + box.top >= screen.minY() - 1 &&
                           originX_ + box.left + box.width <= screen.maxX() + 1 &&
                           originY_ + box.top + box.height <= screen.maxY() + 1;
  // Painting only a box of a frame, what is small is measured against the frame, and a big
  // subtree is not kept in part for a clip as small as that box: it is painted directly.
  const double shownArea = wholeFrameArea_.value_or(screen.width() * screen.height());
  if (whollyShown || static_cast<double>(box.width) * box.height <= shownArea / 4)
    return true;
  if (!onScreen_ || wholeFrameArea_)
    return false;
  const int shownLeft = std::max(box.left, static_cast<int>(std::floor(screen.minX() - originX_)));
  const int shownTop = std::max(box.top, static_cast<int>(std::floor(screen.minY() - originY_)));
  const int shownRight =
      std::min(box.left + box.width, static_cast<int>(std::ceil(screen.maxX() - originX_)));
  const int shownBottom =
      std::min(box.top + box.height, static_cast<int>(std::ceil(screen.maxY() - originY_)));
  if (shownRight <= shownLeft || shownBottom <= shownTop)
    box = RasterBox{};  // nothing on screen
  else
    box = RasterBox{shownLeft, shownTop, shownRight - shownLeft, shownBottom - shownTop, true};
  return true;
}

}  // namespace kit
