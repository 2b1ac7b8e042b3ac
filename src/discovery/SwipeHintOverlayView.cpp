#include "src/discovery/SwipeHintOverlayView.hpp"

#include <algorithm>

#include "kelbrin/UIUtil.hpp"
#include "src/ui/FirstUseHint.hpp"

namespace tavlin {

namespace {
constexpr double kGap = 16;
}  // namespace

std::shared_ptr<SwipeHintOverlayView> SwipeHintOverlayView::fromNib(const kit::Rect& frame) {
  auto overlay = std::make_shared<SwipeHintOverlayView>(frame);
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(overlay, &SwipeHintOverlayView::viewTapped);
  // In the look every first-use hint has, Escape closing it as a tap does.
  FirstUseHint::styleCover(*overlay, tap);
  return overlay;
}

SwipeHintOverlayView::SwipeHintOverlayView(const kit::Rect& frame) : kit::View(frame) {
  accessibilityIdentifier = kIdentifier;
  setBackgroundColor(kit::Color::black().withAlphaComponent(FirstUseHint::kDimmingAlpha));
  leftLabel_ = FirstUseHint::makeText(kLeftText, kit::TextAlignment::left);
  rightLabel_ = FirstUseHint::makeText(kRightText, kit::TextAlignment::right);
  addSubview(leftLabel_);
  addSubview(rightLabel_);
}

void SwipeHintOverlayView::viewTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  kelbrin::UIUtil::hide(true, *this, 0.3, true);
  if (auto d = delegate())
    d->swipeHintOverlayViewDidTap(*this);
}

// Each side's words at its own edge of the hints' column, their first lines on one line where
// every hint has its words, however many lines each takes.
void SwipeHintOverlayView::layoutSubviews() {
  const kit::Rect b = bounds();
  const double width = std::max(0.0, (b.width() - 2 * FirstUseHint::kMargin - kGap) / 2);
  const double top = FirstUseHint::wordsTop(*this);
  const double leftHeight = leftLabel_->sizeThatFits({width, 0}).height;
  const double rightHeight = rightLabel_->sizeThatFits({width, 0}).height;
  leftLabel_->setFrame(kit::Rect(FirstUseHint::kMargin, top, width, leftHeight));
  rightLabel_->setFrame(
      kit::Rect(b.width() - FirstUseHint::kMargin - width, top, width, rightHeight));
}

}  // namespace tavlin
