#include "platform/ui/ActivityIndicatorView.hpp"

namespace kit {

ActivityIndicatorView::ActivityIndicatorView(Style style) : style_(style) {
  setFrame(Rect({0, 0}, sizeThatFits({})));
  setUserInteractionEnabled(false);
  setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  if (!animating_)
    setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_)
    setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
  return style_ == Style::large ? Size{37, 37} : Size{20, 20};
}

}  // namespace kit
