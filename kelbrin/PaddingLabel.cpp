/*
 * Measures the label's text in the width left after the side margins, then adds all four margins
 * back, so the fitted size includes textInsets.
 */
#include "kelbrin/PaddingLabel.hpp"

#include <algorithm>

namespace kelbrin {

kit::Size PaddingLabel::sizeThatFits(kit::Size size) const {
  const double horizontal = textInsets.left + textInsets.right;
  const double vertical = textInsets.top + textInsets.bottom;
  // A width of 0 passes through unchanged; a positive width never drops below 1 point, so width 15
  // with the default margins of 20 measures at 1.
  const kit::Size inner = Label::sizeThatFits(
      {size.width > 0 ? std::max(1.0, size.width - horizontal) : 0, size.height});
  return {inner.width + horizontal, inner.height + vertical};
}

}  // namespace kelbrin
