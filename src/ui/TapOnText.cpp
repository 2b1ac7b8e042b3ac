#include "src/ui/TapOnText.hpp"

#include "platform/ui/TextLayout.hpp"

namespace tavlin {

bool TapOnText::isTapOnText(const kit::TapGestureRecognizer& tap,
                            const kit::Label& label,
                            Range range) {
  return isPointOnText(tap.location(&label), label, range);
}

bool TapOnText::isPointOnText(kit::Point point, const kit::Label& label, Range range) {
  const kit::Size box = label.bounds().size;
  const kit::TextLayout layout = label.textLayout(box.width);
  const kit::Size used = layout.size();
  const kit::Point offset{(box.width - used.width) * 0.5, (box.height - used.height) * 0.5};
  const auto index = layout.characterIndex({point.x - offset.x, point.y - offset.y}, box.width,
                                           kit::TextAlignment::left);
  return index && range.location <= *index && *index - range.location < range.length;
}

}  // namespace tavlin
