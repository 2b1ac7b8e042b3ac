/*
 * Puts a full-size overlay with a rounded dark panel and a large spinner over a view, first hiding
 * any overlay already showing. A weak static records the last one shown, and the registered reset
 * clears it; current() returns it only while it is neither hiding nor detached. Shown animated,
 * the panel grows from half scale as the overlay fades in; hide fades from the present alpha and
 * removes the overlay from its superview when its tween ends, using a zero-length tween when not
 * animated.
 */
#include "platform/ui/ProgressOverlay.hpp"

#include "platform/foundation/Resets.hpp"
#include "platform/ui/Tween.hpp"

namespace kit {

namespace {

// The panel starts at this scale and grows to full size as the overlay appears.
constexpr double kZoomFrom = 0.5;
constexpr Color kPanelColor{0.12, 0.12, 0.13, 0.9};

std::weak_ptr<ProgressOverlay>& shownOverlay() {
  static std::weak_ptr<ProgressOverlay> overlay;
  return overlay;
}

const bool progressOverlayResetRegistered = registerReset([] { shownOverlay().reset(); });

}  // namespace

ProgressOverlay::ProgressOverlay() {
  (void)progressOverlayResetRegistered;
  accessibilityIdentifier = kIdentifier;
  accessibilityLabel = "In progress";
  setAutoresizingMask(AutoresizingMask::flexibleWidth | AutoresizingMask::flexibleHeight);
  panel_ = std::make_shared<View>(Rect(0, 0, kPanelSize, kPanelSize));
  panel_->setBackgroundColor(kPanelColor);
  panel_->layer().cornerRadius = 10;
  panel_->markInternal();
  addSubview(panel_);
  spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::large);
  spinner_->color = Color::white();
  spinner_->markInternal();
  panel_->addSubview(spinner_);
  spinner_->startAnimating();
}

ProgressOverlay::~ProgressOverlay() {
  if (motion_)
    motion_->cancel();
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::show(const std::shared_ptr<View>& view,
                                                       bool animated) {
  // The previous overlay hides with the same animation choice, even when `view` is null.
  if (auto previous = current())
    previous->hide(animated);
  if (!view)
    return nullptr;
  auto overlay = std::make_shared<ProgressOverlay>();
  overlay->setFrame(view->bounds());
  view->addSubview(overlay);
  // Laid out before the first frame so the panel is centred from the start.
  overlay->layoutIfNeeded();
  shownOverlay() = overlay;
  if (animated) {
    std::weak_ptr<ProgressOverlay> weak = overlay;
    // p from 0 to 1 takes the panel from 0.5 to full scale and the alpha from 0 to 1; at p 0.5 the
    // scale is 0.75.
    overlay->motion_ = Tween::run(kAnimationDuration, Tween::Curve::easeOut, [weak](double p) {
      if (auto self = weak.lock())
        self->setZoom(kZoomFrom + (1 - kZoomFrom) * p, p);
    });
  }
  return overlay;
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::current() {
  auto overlay = shownOverlay().lock();
  // A hiding or detached overlay counts as gone, so show does not hide it twice and callers see
  // none.
  if (overlay && (overlay->hiding_ || !overlay->superview()))
    return nullptr;
  return overlay;
}

void ProgressOverlay::setZoom(double scale, double alpha) {
  panel_->setTransform(AffineTransform::scale(scale, scale));
  setAlpha(alpha);
}

void ProgressOverlay::hide(bool animated) {
  // Hides once; a later call, animated or not, changes nothing.
  if (hiding_)
    return;
  hiding_ = true;
  // Stops a show tween that is still running, so it cannot raise the alpha during the fade.
  if (motion_)
    motion_->cancel();
  spinner_->stopAnimating();
  // Touches reach the view again at once, while the overlay fades.
  setUserInteractionEnabled(false);
  std::weak_ptr<ProgressOverlay> weak = sharedAs<ProgressOverlay>();
  // Fades from the alpha already reached: a show cut off at p 0.6 fades from 0.6.
  const double from = alpha();
  motion_ = Tween::run(
      animated ? kAnimationDuration : 0, Tween::Curve::easeOut,
      [weak, from](double p) {
        if (auto self = weak.lock())
          self->setAlpha(from * (1 - p));
      },
      [weak] {
        if (auto self = weak.lock())
          self->removeFromSuperview();
      });
}

// Every ancestor's gesture yields to touches on the overlay, so none reach what it covers through
// a pan or tap.
bool ProgressOverlay::overridesAncestorGesture(const GestureRecognizer&) const {
  return true;
}

void ProgressOverlay::layoutSubviews() {
  const Rect b = bounds();
  panel_->setCenter(b.center());
  // The spinner is centred in the panel's own coordinates, while the panel is centred in the
  // overlay's.
  spinner_->setCenter({kPanelSize / 2, kPanelSize / 2});
}

}  // namespace kit
