#pragma once
// Small line pictures the toolkit's own controls draw without a graphics context: strokes of one
// width with round ends through given points, antialiased, as a template picture that a view
// draws in its tint (the navigation bar's back chevron, a table row's disclosure and check mark).

#include <memory>
#include <vector>

#include "platform/ui/Image.hpp"
#include "platform/ui/Point.hpp"
#include "platform/ui/Size.hpp"

namespace kit {

// A picture of `size` points at scale 2 with each polyline of `strokes` (in points) drawn
// `width` points wide.
std::shared_ptr<Image> lineIcon(Size size,
                                const std::vector<std::vector<Point>>& strokes,
                                double width);

}  // namespace kit
