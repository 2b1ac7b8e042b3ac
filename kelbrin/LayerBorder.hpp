#pragma once
// A line along one edge of a view (a hairline under a title, a separator on a bar): the
// in-house addBorder of the view's layer. The line is a subview that takes no touches.

#include <memory>
#include <optional>

#include "platform/ui/Color.hpp"
#include "platform/ui/Size.hpp"
#include "platform/ui/View.hpp"

namespace kelbrin {

enum class RectEdge { top, left, bottom, right };

// The line: `thickness` thick, `length` long (the edge's length when none), along `edge` of a
// box of `size` (the view's bounds when none), moved by the offsets. Returns the line's view.
std::shared_ptr<kit::View> addBorder(kit::View& view,
                                     RectEdge edge,
                                     double xOffset,
                                     double yOffset,
                                     kit::Color color,
                                     double thickness,
                                     std::optional<double> length = std::nullopt,
                                     std::optional<kit::Size> size = std::nullopt);

}  // namespace kelbrin
