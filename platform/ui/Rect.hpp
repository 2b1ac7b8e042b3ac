#pragma once
// An origin and a size in points: frames, bounds and areas of the view tree. Helpers follow the
// platform's rectangle functions (min/mid/max, contains with the far edges outside, insetting).

#include <algorithm>
#include <optional>

#include "platform/ui/EdgeInsets.hpp"
#include "platform/ui/Point.hpp"
#include "platform/ui/Size.hpp"

namespace kit {

struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}
  constexpr Rect(double x, double y, double width, double height)
      : origin{x, y}, size{width, height} {}

  bool operator==(const Rect&) const = default;

  // The same area with a non-negative size.
  Rect standardized() const {
    Rect r = *this;
    if (r.size.width < 0) {
      r.origin.x += r.size.width;
      r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
      r.origin.y += r.size.height;
      r.size.height = -r.size.height;
    }
    return r;
  }

  double minX() const { return standardized().origin.x; }
  double minY() const { return standardized().origin.y; }
  double maxX() const { return minX() + width(); }
  double maxY() const { return minY() + height(); }
  double midX() const { return minX() + width() / 2; }
  double midY() const { return minY() + height() / 2; }
  double width() const { return size.width < 0 ? -size.width : size.width; }
  double height() const { return size.height < 0 ? -size.height : size.height; }
  Point center() const { return {midX(), midY()}; }
  bool isEmpty() const { return size.width == 0 || size.height == 0; }

  // The near edges belong to the rectangle, the far edges do not.
  bool contains(Point p) const {
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  bool contains(const Rect& r) const {
    return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
  }
  // The common area; none when the two do not overlap.
  std::optional<Rect> intersection(const Rect& r) const {
    const double x0 = std::max(minX(), r.minX());
    const double y0 = std::max(minY(), r.minY());
    const double x1 = std::min(maxX(), r.maxX());
    const double y1 = std::min(maxY(), r.maxY());
    if (x1 <= x0 || y1 <= y0)
      return std::nullopt;
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }
  bool intersects(const Rect& r) const { return intersection(r).has_value(); }
  Rect unionWith(const Rect& r) const {
    const double x0 = std::min(minX(), r.minX());
    const double y0 = std::min(minY(), r.minY());
    return Rect(x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0);
  }
  Rect offsetBy(double dx, double dy) const {
    return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
  }
  // Shrinks by dx on the left and right and dy on the top and bottom (grows when negative).
  Rect insetBy(double dx, double dy) const {
    Rect r = standardized();
    return Rect(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
  }
  Rect inset(const EdgeInsets& e) const {
    Rect r = standardized();
    return Rect(r.origin.x + e.left, r.origin.y + e.top, r.size.width - e.left - e.right,
                r.size.height - e.top - e.bottom);
  }
};

}  // namespace kit
