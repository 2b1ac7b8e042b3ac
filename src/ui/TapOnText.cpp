/*
 * Turns a tap into the label's character index at that point and tests location ≤ index and index
 * − location < length, so an empty range or a missing index never matches.
 */
#include "src/ui/TapOnText.hpp"

namespace tavlin {

bool TapOnText::isTapOnText(const kit::TapGestureRecognizer& tap,
                            const kit::Label& label,
                            Range range) {
  return isPointOnText(tap.location(&label), label, range);
}

bool TapOnText::isPointOnText(kit::Point point, const kit::Label& label, Range range) {
  const auto index = label.characterIndex(point);
  return index && range.location <= *index && *index - range.location < range.length;
}

}  // namespace tavlin
