/*
 * Copies a label's text and text attributes into a fresh label, and tests a point against the
 * rectangles of the laid-out lines.
 */
#include "kelbrin/LabelExtensions.hpp"

namespace kelbrin {

std::shared_ptr<kit::Label> clone(const kit::Label& label) {
  auto copy = std::make_shared<kit::Label>(label.frame());
  // Attributed text wins when present so its attributes carry over; otherwise the plain text is
  // copied.
  if (label.attributedText())
    copy->setAttributedText(label.attributedText());
  else
    copy->setText(label.text());
  copy->setFont(label.font());
  copy->setTextColor(label.textColor());
  copy->setTextAlignment(label.textAlignment());
  copy->setNumberOfLines(label.numberOfLines());
  copy->setLineBreakMode(label.lineBreakMode());
  return copy;
}

bool textAreaContains(const kit::Label& label, kit::Point point, bool useTextHeight) {
  const kit::Rect bounds = label.bounds();
  for (const kit::Rect& line : label.lineRects()) {
    // Lines with no width are skipped, and a line's right edge itself counts as outside it.
    if (line.width() <= 0 || point.x < line.minX() || point.x >= line.maxX())
      continue;
    // With `useTextHeight` false, the whole height of the label counts for every line.
    const double top = useTextHeight ? line.minY() : bounds.minY();
    const double bottom = useTextHeight ? line.maxY() : bounds.maxY();
    if (point.y >= top && point.y < bottom)
      return true;
  }
  return false;
}

}  // namespace kelbrin
