#pragma once
// What a view shows of its animatable properties at one moment: its own values, or, while an
// animate block's change of them is under way, the values between the old and the new ones that
// the screen shows then (View::presentation). The desktop window paints these; everything else
// (layout, hit testing, snapshots) reads the view's own values.

#include <optional>

#include "platform/ui/AffineTransform.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Rect.hpp"

namespace kit {

struct ViewPresentation {
  Rect bounds;
  Point center;
  AffineTransform transform;
  double alpha = 1;
  std::optional<Color> backgroundColor;

  bool operator==(const ViewPresentation&) const = default;
};

}  // namespace kit
