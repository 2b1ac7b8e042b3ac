/*
 * A read-only text view that keeps its plain and attributed text in step and takes all its
 * geometry from one TextLayout. textLayout lays the text out for a width, and textOrigin centres
 * that block vertically in textRect. lineRects and characterIndex both go through these two, so
 * taps match what is drawn. sizeThatFits and balancedWrapWidth measure through textLayout at other
 * widths.
 */
#include "platform/ui/Label.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

Label::Label() {
  setUserInteractionEnabled(false);
}

Label::Label(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
}

void Label::setText(std::string text) {
  text_ = std::move(text);
  attributed_.reset();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
  attributed_ = std::move(text);
  // Keeps text() and visibleText() reporting the attributed string; clearing the attributed text
  // empties the plain text too.
  text_ = attributed_ ? attributed_->string() : std::string();
}

TextLayout Label::textLayout(std::optional<double> width) const {
  const double box = width.value_or(textRect().size.width);
  // A single line never wraps; it is cut at the edge when drawn.
  const double maxWidth = numberOfLines_ == 1 ? 0 : box;
  // lineBreakMode_ is not used here: several lines always word-wrap, and one line clips.
  const LineBreakMode mode =
      numberOfLines_ == 1 ? LineBreakMode::byClipping : LineBreakMode::byWordWrapping;
  if (attributed_)
    return TextLayout(*attributed_, font_, maxWidth, numberOfLines_, mode);
  return TextLayout(text_, font_, maxWidth, numberOfLines_, mode);
}

Point Label::textOrigin(const TextLayout& layout) const {
  const Rect box = textRect();
  // A block taller than the box is capped to the box's height, so it starts at the box's top. For
  // example, a box 40 high with text 20 high gives an origin 10 down.
  const double height = std::min(layout.size().height, box.height());
  return {box.minX(), box.minY() + (box.height() - height) / 2};
}

std::vector<Rect> Label::lineRects() const {
  const TextLayout layout = textLayout();
  const Point origin = textOrigin(layout);
  const double box = textRect().width();
  const TextAlignment alignment =
      TextLayout::drawnAlignment(attributed_ ? &*attributed_ : nullptr, alignment_);
  std::vector<Rect> rects;
  for (const auto& line : layout.lines()) {
    // A line wider than the box is cut to it before aligning, so its offset never goes negative.
    const double width = std::min(line.width, box);
    rects.emplace_back(origin.x + TextLayout::lineOffset(width, box, alignment), origin.y + line.y,
                       width, line.height);
  }
  return rects;
}

std::optional<std::size_t> Label::characterIndex(Point point) const {
  const TextLayout layout = textLayout();
  const Point origin = textOrigin(layout);
  return layout.characterIndex(
      {point.x - origin.x, point.y - origin.y}, textRect().width(),
      TextLayout::drawnAlignment(attributed_ ? &*attributed_ : nullptr, alignment_));
}

Size Label::sizeThatFits(Size size) const {
  // A width of zero or less measures with no width limit.
  const bool unbounded = size.width <= 0;
  return textLayout(unbounded ? std::optional<double>(0) : std::optional<double>(size.width))
      .size();
}

double Label::balancedWrapWidth(double widest) const {
  if (widest <= 0)
    return std::max(0.0, widest);
  const double height = sizeThatFits({widest, 0}).height;
  // Text that is no taller at `widest` than with no limit does not wrap there, so there is nothing
  // to balance.
  if (height <= sizeThatFits({0, 0}).height)
    return widest;
  double fits = widest;
  double tooNarrow = 0;
  // Binary search between 0 and `widest`, using height to stand for line count. `fits` always
  // keeps that height and `tooNarrow` always takes more, until they are within a point of each
  // other.
  while (fits - tooNarrow > 1) {
    const double middle = (fits + tooNarrow) / 2;
    (sizeThatFits({middle, 0}).height <= height ? fits : tooNarrow) = middle;
  }
  // Rounding up keeps the result on the side that fits; the min keeps it no wider than `widest`.
  return std::min(widest, std::ceil(fits));
}

}  // namespace kit
