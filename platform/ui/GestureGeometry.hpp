#pragma once
// Small geometry shared by the gesture recognizers: distances, and turning a window-space vector
// (a translation, a velocity) into a view's coordinates and back.

#include <cmath>

#include "platform/ui/Point.hpp"
#include "platform/ui/View.hpp"

namespace kit {

struct GestureGeometry {
  static double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
  static Point vectorInView(Point v, const View* view) {
    if (!view)
      return v;
    return view->convertPointFrom(v, nullptr) - view->convertPointFrom({0, 0}, nullptr);
  }
  static Point vectorInWindow(Point v, const View* view) {
    if (!view)
      return v;
    return view->convertPointTo(v, nullptr) - view->convertPointTo({0, 0}, nullptr);
  }
};

}  // namespace kit
