#include "platform/ui/SwipeCardView.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/Font.hpp"

namespace kit {

namespace {

constexpr double kStampInset = 16;
constexpr double kStampTilt = 0.26;  // about 15 degrees, away from the card's edge
constexpr double kStampFontSize = 30;

std::shared_ptr<View> makeStamp(const std::string& text,
                                const Color& color,
                                const char* identifier) {
  auto stamp = std::make_shared<View>();
  auto label = std::make_shared<Label>();
  label->setText(text);
  label->setFont(Font::boldSystemFont(kStampFontSize));
  label->setTextColor(color);
  label->setTextAlignment(TextAlignment::center);
  const Size size = label->sizeThatFits({1000, 1000});
  stamp->setBounds(Rect(0, 0, std::ceil(size.width) + 20, std::ceil(size.height) + 8));
  label->setFrame(Rect(10, 4, std::ceil(size.width), std::ceil(size.height)));
  stamp->addSubview(label);
  stamp->layer().borderWidth = 4;
  stamp->layer().borderColor = color;
  stamp->layer().cornerRadius = 6;
  stamp->setAlpha(0);
  stamp->setUserInteractionEnabled(false);
  stamp->accessibilityIdentifier = identifier;
  return stamp;
}

double easeOut(double p) {
  return 1 - (1 - p) * (1 - p);
}

// Settles with a slight overshoot, as a released spring does.
double easeOutBack(double p) {
  constexpr double c1 = 1.2;
  constexpr double c3 = c1 + 1;
  const double q = p - 1;
  return 1 + c3 * q * q * q + c1 * q * q;
}

double lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

bool finite(double v) {
  return std::isfinite(v);
}

}  // namespace

bool SwipeCardView::canMake(const Rect& frame, const SwipeCardOptions& options) {
  return finite(frame.origin.x) && finite(frame.origin.y) && finite(frame.size.width) &&
         finite(frame.size.height) && frame.size.width >= 0 && frame.size.height >= 0 &&
         finite(options.threshold) && options.threshold > 0;
}

SwipeCardView::SwipeCardView(const Rect& frame, SwipeCardOptions options)
    : View(frame), options_(std::move(options)) {
  setClipsToBounds(true);
  layer().cornerRadius = 5;
  layer().borderWidth = 1;
  layer().borderColor = Color::white(0.85);
  imageView_ = std::make_shared<ImageView>(bounds());
  addSubview(imageView_);
  likeOverlay_ = makeStamp(options_.likeText, options_.likeColor, kLikeOverlayIdentifier);
  likeOverlay_->setTransform(AffineTransform::rotation(-kStampTilt));
  addSubview(likeOverlay_);
  passOverlay_ = makeStamp(options_.passText, options_.passColor, kPassOverlayIdentifier);
  passOverlay_->setTransform(AffineTransform::rotation(kStampTilt));
  addSubview(passOverlay_);
  // The recognizer belongs to this view and dies with it, so it may call back through `this`.
  auto pan = std::make_shared<PanGestureRecognizer>(
      [this](GestureRecognizer& r) { handlePan(static_cast<PanGestureRecognizer&>(r)); });
  pan_ = pan;
  addGestureRecognizer(std::move(pan));
}

SwipeCardView::~SwipeCardView() {
  if (timer_)
    timer_->invalidate();
}

bool SwipeCardView::isDraggable() const {
  const auto pan = pan_.lock();
  return pan && pan->isEnabled();
}

void SwipeCardView::setDraggable(bool draggable) {
  if (const auto pan = pan_.lock())
    pan->setEnabled(draggable);
}

void SwipeCardView::layoutSubviews() {
  // The like stamp sits in the top left corner, the pass stamp in the top right; both keep
  // their tilt, so they are placed by their centres.
  const Rect b = bounds();
  const Rect like = likeOverlay_->bounds();
  likeOverlay_->setCenter({kStampInset + like.width() / 2, kStampInset + like.height() / 2});
  const Rect pass = passOverlay_->bounds();
  passOverlay_->setCenter(
      {b.width() - kStampInset - pass.width() / 2, kStampInset + pass.height() / 2});
}

Point SwipeCardView::translation() const {
  const AffineTransform t = transform();
  return {t.tx, t.ty};
}

SwipeCardView::Pose SwipeCardView::poseForDrag(Point translation) const {
  const double rotation = std::clamp(translation.x / options_.threshold * kRotationAtThreshold,
                                     -kMaxRotation, kMaxRotation);
  return {translation, rotation};
}

double SwipeCardView::ratioFor(Point translation) const {
  return std::abs(translation.x) / options_.threshold;
}

void SwipeCardView::apply(const Pose& pose, double ratio) {
  AffineTransform t = AffineTransform::rotation(pose.rotation);
  t.tx = pose.translation.x;
  t.ty = pose.translation.y;
  setTransform(t);
  const double shown = std::min(1.0, ratioFor(pose.translation));
  likeOverlay_->setAlpha(pose.translation.x > 0 ? shown : 0);
  passOverlay_->setAlpha(pose.translation.x < 0 ? shown : 0);
  report(ratio, pose.translation);
}

void SwipeCardView::report(double ratio, Point translation) {
  if (!options_.onPan)
    return;
  // Keep the callback alive while it runs: it may replace the options' copy of itself.
  const auto onPan = options_.onPan;
  onPan({sharedAs<SwipeCardView>(), ratio, translation});
}

void SwipeCardView::handlePan(PanGestureRecognizer& pan) {
  using State = GestureRecognizer::State;
  const View* area = superview().get();
  switch (pan.state()) {
    case State::began:
      // A card on its way out (or being swiped by a program) ignores this finger to the end.
      ignoringPan_ = phase_ == Phase::approaching || phase_ == Phase::leaving;
      if (ignoringPan_)
        return;
      // A finger that catches a card springing back takes it from where it is.
      dragBase_ = phase_ == Phase::springing ? translation() : Point{};
      stopMotion();
      phase_ = Phase::dragging;
      [[fallthrough]];
    case State::changed: {
      if (ignoringPan_)
        return;
      const Point t = dragBase_ + pan.translation(area);
      apply(poseForDrag(t), ratioFor(t));
      return;
    }
    case State::ended:
      if (ignoringPan_)
        return;
      release(dragBase_ + pan.translation(area), pan.velocity(area));
      return;
    case State::cancelled:
      if (ignoringPan_)
        return;
      springBack();
      if (auto d = delegate())
        d->didCancelSwipe(*this);
      return;
    case State::possible:
    case State::failed:
      return;
  }
}

void SwipeCardView::release(Point translation, Point velocity) {
  // Only the distance decides; the speed of the release shapes how the card leaves.
  SwipeCardDirection direction = SwipeCardDirection::none;
  if (translation.x >= options_.threshold)
    direction = SwipeCardDirection::right;
  else if (translation.x <= -options_.threshold)
    direction = SwipeCardDirection::left;
  if (direction == SwipeCardDirection::none) {
    springBack();
    if (auto d = delegate())
      d->didCancelSwipe(*this);
    return;
  }
  decide(direction, translation, velocity);
}

void SwipeCardView::decide(SwipeCardDirection direction, Point /*translation*/, Point velocity) {
  // The delegate may drop its last reference to the card while it answers.
  const auto self = sharedAs<SwipeCardView>();
  const auto d = delegate();
  if (!d || d->shouldBeChosen(*this, direction)) {
    leave(direction, velocity);
    return;
  }
  if (transform().isIdentity()) {
    // The delegate has put the card back itself; the cards that followed it go back too.
    phase_ = Phase::idle;
    likeOverlay_->setAlpha(0);
    passOverlay_->setAlpha(0);
    report(0, {});
    return;
  }
  springBack();
}

bool SwipeCardView::swipe(SwipeCardDirection direction) {
  if (direction == SwipeCardDirection::none || phase_ == Phase::dragging ||
      phase_ == Phase::approaching || phase_ == Phase::leaving)
    return false;
  const double sign = direction == SwipeCardDirection::right ? 1 : -1;
  const Point from = translation();
  const Pose target = poseForDrag({sign * options_.threshold, 0});
  Motion motion;
  motion.from = {from, poseForDrag(from).rotation};
  motion.to = target;
  motion.ratioFrom = ratioFor(from);
  motion.ratioTo = 1;
  motion.duration = kApproachDuration;
  motion.done = [this, direction, sign] {
    decide(direction, translation(), {sign * kMinimumExitSpeed, 0});
  };
  phase_ = Phase::approaching;
  startMotion(std::move(motion));
  return true;
}

void SwipeCardView::springBack() {
  const Point from = translation();
  Motion motion;
  motion.from = {from, poseForDrag(from).rotation};
  motion.to = {};
  motion.ratioFrom = ratioFor(from);
  motion.ratioTo = 0;
  motion.duration = kSpringBackDuration;
  motion.overshoot = true;
  motion.done = [this] { phase_ = Phase::idle; };
  phase_ = Phase::springing;
  startMotion(std::move(motion));
}

void SwipeCardView::leave(SwipeCardDirection direction, Point velocity) {
  const double sign = direction == SwipeCardDirection::right ? 1 : -1;
  const Point from = translation();
  // Far enough that no corner of the card, however tilted, is left in the superview's area.
  const auto area = superview();
  const Rect bounds =
      area ? area->bounds()
           : Rect(center().x - this->bounds().width() / 2, 0, this->bounds().width(), 0);
  const double reach = std::hypot(this->bounds().width(), this->bounds().height()) / 2;
  const double targetX = sign > 0 ? bounds.maxX() + reach : bounds.minX() - reach;
  const double tx = std::max(std::abs(targetX - center().x), std::abs(from.x)) * sign;
  // Along the fling when it goes the same way, else along the drag; never steeper than 45°.
  double slope = 0;
  if (velocity.x * sign > 1)
    slope = velocity.y / velocity.x;
  else if (std::abs(from.x) > 1)
    slope = from.y / from.x;
  slope = std::clamp(slope, -1.0, 1.0);
  const Point to{tx, from.y + (tx - from.x) * slope};
  const double distance = std::hypot(to.x - from.x, to.y - from.y);
  const double speed = std::max(kMinimumExitSpeed, std::hypot(velocity.x, velocity.y));
  Motion motion;
  motion.from = {from, poseForDrag(from).rotation};
  motion.to = poseForDrag(to);
  motion.ratioFrom = ratioFor(from);
  // The cards that follow this one end where a drag to the threshold puts them.
  motion.ratioTo = 1;
  motion.duration = std::clamp(distance / speed, kMinimumExitDuration, kMaximumExitDuration);
  motion.done = [this, direction] {
    const auto self = sharedAs<SwipeCardView>();
    phase_ = Phase::idle;
    removeFromSuperview();
    if (auto d = delegate())
      d->wasChosen(*this, direction);
  };
  phase_ = Phase::leaving;
  startMotion(std::move(motion));
}

void SwipeCardView::startMotion(Motion motion) {
  stopMotion();
  motion.start = MainQueue::main().now();
  motion_ = std::move(motion);
  std::weak_ptr<SwipeCardView> weak = sharedAs<SwipeCardView>();
  timer_ = Timer::scheduled(kFrameInterval, true, [weak](Timer& timer) {
    if (auto self = weak.lock())
      self->stepMotion();
    else
      timer.invalidate();
  });
}

void SwipeCardView::stepMotion() {
  const double elapsed = MainQueue::main().now() - motion_.start;
  const double p = motion_.duration > 0 ? std::clamp(elapsed / motion_.duration, 0.0, 1.0) : 1.0;
  const double e = motion_.overshoot ? easeOutBack(p) : easeOut(p);
  const Pose pose{{lerp(motion_.from.translation.x, motion_.to.translation.x, e),
                   lerp(motion_.from.translation.y, motion_.to.translation.y, e)},
                  lerp(motion_.from.rotation, motion_.to.rotation, e)};
  apply(pose, std::max(0.0, lerp(motion_.ratioFrom, motion_.ratioTo, e)));
  if (p < 1)
    return;
  stopMotion();
  // The step's owner may start the next motion from here.
  auto done = std::move(motion_.done);
  motion_.done = nullptr;
  if (done)
    done();
}

void SwipeCardView::stopMotion() {
  if (timer_)
    timer_->invalidate();
  timer_.reset();
}

}  // namespace kit
