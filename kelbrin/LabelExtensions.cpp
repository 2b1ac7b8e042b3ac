#include "kelbrin/LabelExtensions.hpp"

namespace kelbrin {

std::shared_ptr<kit::Label> clone(const kit::Label& label) {
  auto copy = std::make_shared<kit::Label>(label.frame());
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
  const kit::Rect box = label.textRect();
  const kit::TextLayout layout = label.textLayout();
  const double textHeight = std::min(layout.size().height, box.height());
  // A label draws its text centred from top to bottom.
  const double top = box.minY() + (box.height() - textHeight) / 2;
  for (const auto& line : layout.lines()) {
    if (line.width <= 0)
      continue;
    const double x =
        box.minX() + kit::TextLayout::lineOffset(line.width, box.width(), label.textAlignment());
    if (point.x < x || point.x >= x + line.width)
      continue;
    if (!useTextHeight) {
      if (point.y >= label.bounds().minY() && point.y < label.bounds().maxY())
        return true;
      continue;
    }
    const double y = top + line.y;
    if (point.y >= y && point.y < y + line.height)
      return true;
  }
  return false;
}

}  // namespace kelbrin
