/*
 * Runs each banner through four states in order: ready, showing, leaving and gone. show takes the
 * shared slot read by current(), adds the banner to its host, slides it down with a Tween and
 * starts a timer that dismisses it. A tap, the timer or the app calls dismiss, which empties the
 * slot and slides the banner up. That Tween's completion calls finishDismissal, which removes the
 * view and runs onDismiss.
 */
#include "platform/ui/Banner.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Resets.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/Tween.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

namespace {

constexpr double kSideMargin = 16;
constexpr double kTopMargin = 10;
constexpr double kBottomMargin = 12;
constexpr double kLineGap = 3;

// The one slot for the banner on show; its shared_ptr keeps a showing banner alive after its
// creator lets go.
std::shared_ptr<Banner>& shown() {
  static std::shared_ptr<Banner> banner;
  return banner;
}

// registerReset is given a callback that empties the slot.
const bool bannerResetRegistered = registerReset([] { shown().reset(); });

}  // namespace

Banner::Banner(std::string title,
               std::optional<std::string> subtitle,
               Color backgroundColor,
               std::function<void()> didTap)
    : didTap_(std::move(didTap)) {
  (void)bannerResetRegistered;
  accessibilityIdentifier = kIdentifier;
  setBackgroundColor(backgroundColor);
  setAutoresizingMask(AutoresizingMask::flexibleWidth);
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setText(std::move(title));
  titleLabel_->setFont(Font::boldSystemFont(16));
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setTextColor(Color::white());
  addSubview(titleLabel_);
  detailLabel_ = std::make_shared<Label>();
  detailLabel_->setFont(Font::systemFont(14));
  detailLabel_->setNumberOfLines(0);
  detailLabel_->setTextColor(Color::white());
  detailLabel_->setHidden(!subtitle);
  if (subtitle)
    detailLabel_->setText(std::move(*subtitle));
  addSubview(detailLabel_);
}

Banner::~Banner() {
  timer_.cancel();
  if (motion_)
    motion_->cancel();
}

void Banner::setTextColor(Color color) {
  titleLabel_->setTextColor(color);
  detailLabel_->setTextColor(color);
}

// A banner left in the slot but no longer showing counts as none.
std::shared_ptr<Banner> Banner::current() {
  auto& banner = shown();
  if (banner && banner->state_ != State::showing)
    return nullptr;
  return banner;
}

// Height is topInset_ + 10 + title + (3 + subtitle, when shown) + 12, rounded up. With a 20-point
// inset and a 19.1-point title alone, 61.1 gives 62. The width asked for comes back unchanged, and
// only show sets topInset_.
Size Banner::sizeThatFits(Size size) const {
  const double textWidth = std::max(0.0, size.width - 2 * kSideMargin);
  double height = topInset_ + kTopMargin + titleLabel_->sizeThatFits({textWidth, 0}).height;
  if (!detailLabel_->isHidden())
    height += kLineGap + detailLabel_->sizeThatFits({textWidth, 0}).height;
  return {size.width, std::ceil(height + kBottomMargin)};
}

void Banner::layoutSubviews() {
  const double width = bounds().width();
  const double textWidth = std::max(0.0, width - 2 * kSideMargin);
  double y = topInset_ + kTopMargin;
  const double titleHeight = titleLabel_->sizeThatFits({textWidth, 0}).height;
  titleLabel_->setFrame(Rect(kSideMargin, y, textWidth, titleHeight));
  y += titleHeight + kLineGap;
  // The subtitle gets a frame even when hidden; sizeThatFits leaves its height out then.
  detailLabel_->setFrame(
      Rect(kSideMargin, y, textWidth, detailLabel_->sizeThatFits({textWidth, 0}).height));
}

bool Banner::show(const std::shared_ptr<View>& view, double duration) {
  // Only a ready banner can be shown, so each banner is shown at most once.
  if (state_ != State::ready)
    return false;
  std::shared_ptr<View> host = view;
  if (!host)
    host = Window::keyWindow();
  if (!host)
    return false;
  // A different banner on show goes at once, with no slide.
  if (auto previous = shown(); previous && previous.get() != this)
    previous->dismiss(false);

  auto self = sharedAs<Banner>();
  shown() = self;
  state_ = State::showing;
  // Below the status bar when the view reaches up under it.
  topInset_ = host->safeAreaInsets().top;
  const Rect hb = host->bounds();
  const Size size = sizeThatFits({hb.width(), 0});
  const double shownY = hb.minY();
  // The banner starts one own height above the host's top. A host at y 0 and a 62-point banner
  // start at -62 and slide to 0.
  const double hiddenY = shownY - size.height;
  setFrame(Rect(hb.minX(), hiddenY, size.width, size.height));
  host->addSubview(self);
  layoutIfNeeded();
  // The tap, the slides and the timer hold only weak pointers, so the slot is what keeps the
  // banner alive.
  addGestureRecognizer(std::make_shared<TapGestureRecognizer>(
      [weak = std::weak_ptr<Banner>(self)](GestureRecognizer& r) {
        if (auto banner = weak.lock(); banner && r.state() == GestureRecognizer::recognized)
          banner->tapped();
      }));

  std::weak_ptr<Banner> weak = self;
  motion_ =
      Tween::run(kAnimationDuration, Tween::Curve::easeOut, [weak, shownY, hiddenY](double p) {
        if (auto banner = weak.lock()) {
          Rect f = banner->frame();
          f.origin.y = hiddenY + (shownY - hiddenY) * p;
          banner->setFrame(f);
        }
      });
  // A negative duration is treated as zero.
  timer_ = MainQueue::main().asyncAfter(std::max(0.0, duration), [weak] {
    if (auto banner = weak.lock())
      banner->dismiss(true);
  });
  return true;
}

void Banner::tapped() {
  if (state_ != State::showing)
    return;
  // didTap_ may drop the last other owner, and dismiss still needs this object.
  const auto keepAlive = sharedAs<Banner>();
  if (didTap_)
    didTap_();
  dismiss(true);
}

void Banner::dismiss(bool animated) {
  const auto keepAlive = sharedAs<Banner>();
  if (state_ == State::leaving && !animated) {
    // Already sliding up: it goes now.
    motion_->finish();
    return;
  }
  if (state_ != State::showing)
    return;
  // From here current() and isShowing() are false. The timer and the slide-down are stopped so
  // neither moves the frame during the slide-up.
  state_ = State::leaving;
  timer_.cancel();
  if (motion_)
    motion_->cancel();
  if (shown().get() == this)
    shown().reset();
  std::weak_ptr<Banner> weak = keepAlive;
  const double fromY = frame().minY();
  // The target is one own height above the superview's top, or above 0 without a superview.
  const double toY = (superview() ? superview()->bounds().minY() : 0) - frame().height();
  motion_ = Tween::run(
      animated ? kAnimationDuration : 0, Tween::Curve::easeInOut,
      [weak, fromY, toY](double p) {
        if (auto banner = weak.lock()) {
          Rect f = banner->frame();
          f.origin.y = fromY + (toY - fromY) * p;
          banner->setFrame(f);
        }
      },
      [weak] {
        if (auto banner = weak.lock())
          banner->finishDismissal();
      });
}

void Banner::finishDismissal() {
  // A second call does nothing, so onDismiss fires once.
  if (state_ == State::gone)
    return;
  state_ = State::gone;
  const auto keepAlive = sharedAs<Banner>();
  removeFromSuperview();
  // onDismiss is taken out before it runs, leaving the member empty.
  if (auto done = std::move(onDismiss)) {
    onDismiss = nullptr;
    done();
  }
}

}  // namespace kit
