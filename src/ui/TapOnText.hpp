#pragma once
// Whether a tap fell on a given part of a label's text (a hashtag or a name inside a caption),
// found where the label draws that text: its alignment, wrapping and margins.

#include <cstddef>

#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace tavlin {

class TapOnText {
 public:
  // A character range of the label's text, in UTF-16 units as the platform counts them.
  struct Range {
    std::size_t location = 0;
    std::size_t length = 0;
  };

  static bool isTapOnText(const kit::TapGestureRecognizer& tap,
                          const kit::Label& label,
                          Range range);
  // The same for a tap at `point` in the label's coordinates.
  static bool isPointOnText(kit::Point point, const kit::Label& label, Range range);
};

}  // namespace tavlin
