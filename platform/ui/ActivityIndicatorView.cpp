/*
 * Tracks every turning spinner in one process-wide list. Starting adds the spinner once, and
 * stopping or destroying it while it turns removes it. Visibility follows hidesWhenStopped.
 */
#include "platform/ui/ActivityIndicatorView.hpp"

namespace kit {

ActivityIndicatorView::ActivityIndicatorView(Style style) : style_(style) {
  // The spinner is sized to its style at the origin, ignores touches, and stays hidden until it
  // starts.
  setFrame(Rect({0, 0}, sizeThatFits({})));
  setUserInteractionEnabled(false);
  setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // A turning spinner stays visible; the new setting applies when it stops.
  if (!animating_)
    setHidden(hides);
}

namespace {

// Never destroyed: a spinner that outlives it at exit still takes itself out.
std::vector<ActivityIndicatorView*>& turning() {
  static auto* indicators = new std::vector<ActivityIndicatorView*>();
  return *indicators;
}

}  // namespace

ActivityIndicatorView::~ActivityIndicatorView() {
  if (animating_)
    std::erase(turning(), this);
}

const std::vector<ActivityIndicatorView*>& ActivityIndicatorView::animatingIndicators() {
  return turning();
}

void ActivityIndicatorView::startAnimating() {
  // The flag keeps repeated starts from adding the same spinner twice.
  if (!animating_)
    turning().push_back(this);
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  if (animating_)
    std::erase(turning(), this);
  animating_ = false;
  if (hidesWhenStopped_)
    setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
  return style_ == Style::large ? Size{37, 37} : Size{20, 20};
}

}  // namespace kit
