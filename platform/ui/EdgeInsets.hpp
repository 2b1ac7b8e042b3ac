#pragma once
// Distances inward from the four edges of a rectangle: content insets of scroll views, button
// title and image insets, safe areas.

namespace kit {

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;

  bool operator==(const EdgeInsets&) const = default;
};

}  // namespace kit
