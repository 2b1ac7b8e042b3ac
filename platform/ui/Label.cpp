#include "platform/ui/Label.hpp"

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
  text_ = attributed_ ? attributed_->string() : std::string();
}

TextLayout Label::textLayout(std::optional<double> width) const {
  const double box = width.value_or(textRect().size.width);
  // A single line never wraps; it is cut at the edge when drawn.
  const double maxWidth = numberOfLines_ == 1 ? 0 : box;
  const LineBreakMode mode =
      numberOfLines_ == 1 ? LineBreakMode::byClipping : LineBreakMode::byWordWrapping;
  if (attributed_)
    return TextLayout(*attributed_, font_, maxWidth, numberOfLines_, mode);
  return TextLayout(text_, font_, maxWidth, numberOfLines_, mode);
}

Size Label::sizeThatFits(Size size) const {
  const bool unbounded = size.width <= 0;
  return textLayout(unbounded ? std::optional<double>(0) : std::optional<double>(size.width))
      .size();
}

}  // namespace kit
