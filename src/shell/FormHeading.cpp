#include "src/shell/FormHeading.hpp"

#include "src/shell/BarControls.hpp"

namespace tavlin {

namespace {

// From the middle of the top-left control to the heading's line: the control's height and a
// little air, so that the heading reads as the form's first line and not as part of the bar.
constexpr double kHeadingBelowControl = 50;

}  // namespace

kit::Font FormHeading::font() {
  return kit::Font::boldSystemFont(kFontSize);
}

kit::Rect FormHeading::frame(bool inSheet, double left, double width, double height) {
  const double line = BarControls::formControlFrame(inSheet).midY() + kHeadingBelowControl;
  return {left, line - height / 2, width, height};
}

void FormHeading::apply(kit::Label& heading, bool inSheet, double left, double width) {
  heading.setFont(font());
  heading.setTextAlignment(kit::TextAlignment::center);
  heading.setFrame(frame(inSheet, left, width));
}

}  // namespace tavlin
