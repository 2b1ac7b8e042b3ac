#include "src/discovery/SwipeHintOverlayView.hpp"

#include "kelbrin/UIUtil.hpp"
#include "platform/ui/Font.hpp"

namespace tavlin {

namespace {
constexpr double kLabelWidth = 150;
constexpr double kLabelHeight = 60;
constexpr double kInset = 16;

std::shared_ptr<kit::Label> hintLabel(const char* text) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setNumberOfLines(2);
  label->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 18));
  label->setTextColor(kit::Color::white());
  label->setTextAlignment(kit::TextAlignment::center);
  return label;
}
}  // namespace

std::shared_ptr<SwipeHintOverlayView> SwipeHintOverlayView::fromNib(const kit::Rect& frame) {
  auto overlay = std::make_shared<SwipeHintOverlayView>(frame);
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(overlay, &SwipeHintOverlayView::viewTapped);
  tap->closesOverlay = true;  // Escape closes it as a tap does, as every first-use hint
  overlay->addGestureRecognizer(tap);
  overlay->setUserInteractionEnabled(true);
  return overlay;
}

SwipeHintOverlayView::SwipeHintOverlayView(const kit::Rect& frame) : kit::View(frame) {
  accessibilityIdentifier = kIdentifier;
  setBackgroundColor(kit::Color::black().withAlphaComponent(0.7));
  leftLabel_ = hintLabel(kLeftText);
  rightLabel_ = hintLabel(kRightText);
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

void SwipeHintOverlayView::layoutSubviews() {
  const kit::Rect b = bounds();
  const double y = b.height() / 2 - kLabelHeight / 2;
  leftLabel_->setFrame(kit::Rect(kInset, y, kLabelWidth, kLabelHeight));
  rightLabel_->setFrame(
      kit::Rect(b.width() - kInset - kLabelWidth, y, kLabelWidth, kLabelHeight));
}

}  // namespace tavlin
