/*
 * Scrolls by moving the view's bounds origin, which serves as the content offset, and reports each
 * move first to weakly held observers and then to the delegate. The pan recognizer drives a drag:
 * the offset follows the finger's total translation from where the drag began. On release,
 * endDragging picks a resting target (clamped, paged or flicked), jumps there at once and reports
 * the end of deceleration later from the main queue. Wheel turns go through the same drag path
 * with rubber-banding past the edges, and a pause after the last turn ends the drag.
 */
#include "platform/ui/ScrollView.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kit {

ScrollView::ScrollView() {
  build();
}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
  build();
}

ScrollView::~ScrollView() {
  decelerationEnd_.cancel();
  animationEnd_.cancel();
  wheelEnd_.cancel();
}

// Shared by both constructors. The recognizer follows one finger, and its target captures nothing,
// so it holds no reference to the scroll view.
void ScrollView::build() {
  setClipsToBounds(true);
  pan_ = std::make_shared<PanGestureRecognizer>();
  pan_->maximumNumberOfTouches = 1;
  // The recognizer's view is this scroll view for as long as it lives.
  pan_->addTarget([](GestureRecognizer& r) {
    if (auto self = std::dynamic_pointer_cast<ScrollView>(r.view())) {
      self->handlePan(static_cast<PanGestureRecognizer&>(r));
    }
  });
  addGestureRecognizer(pan_);
}

void ScrollView::setContentSize(Size size) {
  if (size == contentSize_)
    return;
  contentSize_ = size;
  setNeedsLayout();
  notifyObservers([this](ScrollViewObserver& o) { o.scrollViewContentSizeDidChange(*this); });
  keepOffsetWithinContent();
}

void ScrollView::keepOffsetWithinContent() {
  // Content that shrank past what is shown (a list filtered down, a text cut short) would leave
  // the view showing blank space with its rows out of sight above it. A finger or the wheel that
  // holds the content keeps it where it is; letting go brings it back within the range anyway.
  if (dragging_)
    return;
  // Only the upper limit applies, so an offset pulled above the minimum stays where it is.
  // Example: content cut from 2000 to 500 points high in a 400-point view without insets gives max
  // y 100, and offset 900 becomes 100.
  const Point max = maximumContentOffset();
  Point offset = contentOffset();
  offset.x = std::min(offset.x, max.x);
  offset.y = std::min(offset.y, max.y);
  if (offset != contentOffset())
    setContentOffset(offset);
}

// The offset is left as it is; a new inset takes effect only the next time the offset is clamped.
void ScrollView::setContentInset(EdgeInsets insets) {
  if (insets == contentInset_)
    return;
  contentInset_ = insets;
  setNeedsLayout();
  notifyObservers([this](ScrollViewObserver& o) { o.scrollViewContentInsetDidChange(*this); });
}

// Expired pointers are refused, and an observer already listed is not added twice.
void ScrollView::addObserver(std::weak_ptr<ScrollViewObserver> observer) {
  const auto added = observer.lock();
  if (!added)
    return;
  for (const auto& existing : observers_) {
    if (existing.lock() == added)
      return;
  }
  observers_.push_back(std::move(observer));
}

void ScrollView::removeObserver(const ScrollViewObserver& observer) {
  std::erase_if(observers_, [&](const auto& weak) {
    const auto o = weak.lock();
    return !o || o.get() == &observer;
  });
}

template <class Call>
void ScrollView::notifyObservers(Call call) {
  // A copy: an observer may detach itself while it hears the news.
  const auto observers = observers_;
  for (const auto& weak : observers) {
    if (const auto observer = weak.lock())
      call(*observer);
  }
}

void ScrollView::setContentOffset(Point offset) {
  if (offset == contentOffset())
    return;
  Rect b = bounds();
  b.origin = offset;
  setBounds(b);
  const auto keepAlive = sharedAs<ScrollView>();
  notifyObservers([this](ScrollViewObserver& o) { o.scrollViewDidScroll(*this); });
  if (auto d = scrollViewDelegate())
    d->scrollViewDidScroll(*this);
}

// The offset changes at once; animated only schedules scrollViewDidEndScrollingAnimation after
// kScrollAnimationDuration, replacing any pending one. A call that leaves the offset unchanged
// reports nothing.
void ScrollView::setContentOffset(Point offset, bool animated) {
  if (offset == contentOffset())
    return;
  stopDeceleration();
  setContentOffset(offset);
  if (!animated)
    return;
  animationEnd_.cancel();
  std::weak_ptr<Object> weak = weak_from_this();
  animationEnd_ = MainQueue::main().asyncAfter(kScrollAnimationDuration, [weak] {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!self)
      return;
    if (auto d = self->scrollViewDelegate())
      d->scrollViewDidEndScrollingAnimation(*self);
  });
}

// Example: a top inset of 64 lets the offset reach y -64, which brings the inset area into view.
Point ScrollView::minimumContentOffset() const {
  return {-contentInset_.left, -contentInset_.top};
}

// Example: content 1000 high, top inset 0, bottom inset 34 and a view 812 high give max y 222;
// content that fits gives a max equal to the min.
Point ScrollView::maximumContentOffset() const {
  const Size visible = bounds().size;
  const Point min = minimumContentOffset();
  return {std::max(min.x, contentSize_.width + contentInset_.right - visible.width),
          std::max(min.y, contentSize_.height + contentInset_.bottom - visible.height)};
}

Point ScrollView::clamped(Point offset) const {
  const Point min = minimumContentOffset(), max = maximumContentOffset();
  return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

Point ScrollView::dragged(Point offset) const {
  if (bounces)
    return offset;
  return clamped(offset);
}

// Visible is the bounds less the insets, in content coordinates. The far edge is brought in first,
// then the near edge, so a rect larger than the view shows its top or left. Example: visible y
// 0..400 and rect y 500..1000: offset y becomes 600, then 500, because at 600 the rect's top would
// be hidden.
void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  const Rect b = bounds();
  const Rect visible(b.minX() + contentInset_.left, b.minY() + contentInset_.top,
                     std::max(0.0, b.width() - contentInset_.left - contentInset_.right),
                     std::max(0.0, b.height() - contentInset_.top - contentInset_.bottom));
  Point offset = b.origin;
  if (rect.maxX() > visible.maxX())
    offset.x += rect.maxX() - visible.maxX();
  if (rect.minX() < visible.minX() + (offset.x - b.minX()))
    offset.x = rect.minX() - contentInset_.left;
  if (rect.maxY() > visible.maxY())
    offset.y += rect.maxY() - visible.maxY();
  if (rect.minY() < visible.minY() + (offset.y - b.minY()))
    offset.y = rect.minY() - contentInset_.top;
  setContentOffset(clamped(offset), animated);
}

void ScrollView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  pan_->setEnabled(enabled);
}

bool ScrollView::canScrollHorizontally() const {
  return alwaysBounceHorizontal ||
         contentSize_.width + contentInset_.left + contentInset_.right > bounds().size.width;
}

bool ScrollView::canScrollVertically() const {
  return alwaysBounceVertical ||
         contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().size.height;
}

// With one scrollable axis the pan begins only when the movement leans along that axis, and a tie
// counts as vertical: a translation of (5, 5) starts a vertical-only view but not a
// horizontal-only one.
bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  if (&recognizer != pan_.get())
    return View::gestureRecognizerShouldBegin(recognizer);
  if (!scrollEnabled_)
    return false;
  const Point t = pan_->translation(this);
  const bool x = canScrollHorizontally(), y = canScrollVertically();
  if (x && y)
    return true;
  if (x)
    return std::abs(t.x) > std::abs(t.y);
  if (y)
    return std::abs(t.y) >= std::abs(t.x);
  return false;
}

void ScrollView::stopDeceleration() {
  decelerationEnd_.cancel();
  decelerating_ = false;
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
  const auto keepAlive = sharedAs<ScrollView>();
  switch (pan.state()) {
    case GestureRecognizer::State::began: {
      stopDeceleration();
      // A finger takes over from the wheel.
      wheelEnd_.cancel();
      wheeling_ = false;
      dragging_ = true;
      dragStartOffset_ = contentOffset();
      if (auto d = scrollViewDelegate())
        d->scrollViewWillBeginDragging(*this);
      [[fallthrough]];
    }
    case GestureRecognizer::State::changed: {
      // Built from the total translation since the drag began, so no error builds up; an axis that
      // cannot scroll keeps its offset.
      const Point t = pan.translation(this);
      Point offset = dragStartOffset_;
      if (canScrollHorizontally())
        offset.x -= t.x;
      if (canScrollVertically())
        offset.y -= t.y;
      setContentOffset(dragged(offset));
      break;
    }
    case GestureRecognizer::State::ended:
      endDragging(pan.velocity(this));
      break;
    case GestureRecognizer::State::cancelled:
      endDragging({0, 0});
      break;
    default:
      break;
  }
}

// Rests on the nearest page unless the velocity passes kPagingVelocity, which moves one page on
// from the current position. Example: page 300 and offset 420 (index 1.4) give 300 when slow, 600
// when fast forward and 300 when fast back. A zero page length keeps the position.
Point ScrollView::pagedTarget(Point offset, Point velocity) const {
  const Size page = bounds().size;
  const auto axis = [](double position, double pageLength, double v, double min, double max) {
    if (pageLength <= 0)
      return position;
    const double index = position / pageLength;
    double target = std::round(index);
    if (v > kPagingVelocity)
      target = std::floor(index) + 1;
    if (v < -kPagingVelocity)
      target = std::ceil(index) - 1;
    return std::clamp(target * pageLength, min, max);
  };
  const Point min = minimumContentOffset(), max = maximumContentOffset();
  return {axis(offset.x, page.width, velocity.x, min.x, max.x),
          axis(offset.y, page.height, velocity.y, min.y, max.y)};
}

// Paging ignores carries; without paging, a wheel drag, which does not carry, stops where it is.
Point ScrollView::restingTarget(Point offset, Point velocity, bool carries) const {
  if (isPagingEnabled)
    return pagedTarget(offset, velocity);
  // Out of range, the content springs back to the edge instead of flying on.
  const Point inside = clamped(offset);
  if (inside != offset || !carries)
    return inside;
  return clamped(offset + velocity * kFlickDistancePerVelocity);
}

void ScrollView::endDragging(Point panVelocity, bool carries) {
  // The content moves against the finger; the delegate hears points per millisecond.
  Point velocity{canScrollHorizontally() ? -panVelocity.x / 1000 : 0,
                 canScrollVertically() ? -panVelocity.y / 1000 : 0};
  dragging_ = false;
  // Observers hear the end before the target is chosen, so an inset they change at that point
  // already shapes the target.
  notifyObservers([&](ScrollViewObserver& o) { o.scrollViewWillEndDragging(*this, velocity); });
  Point target = restingTarget(contentOffset(), velocity, carries);
  if (auto d = scrollViewDelegate())
    d->scrollViewWillEndDragging(*this, velocity, target);
  const bool decelerate = target != contentOffset();
  if (auto d = scrollViewDelegate())
    d->scrollViewDidEndDragging(*this, decelerate);
  if (!decelerate)
    return;
  decelerating_ = true;
  if (auto d = scrollViewDelegate())
    d->scrollViewWillBeginDecelerating(*this);
  setContentOffset(target);
  std::weak_ptr<Object> weak = weak_from_this();
  // The content is already at the target; this only reports the end later. A new drag, a wheel
  // turn or an animated offset change clears decelerating_, and the check keeps a stale task
  // silent.
  decelerationEnd_ = MainQueue::main().asyncAfter(kDecelerationDuration, [weak] {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!self || !self->decelerating_)
      return;
    self->decelerating_ = false;
    if (auto d = self->scrollViewDelegate())
      d->scrollViewDidEndDecelerating(*self);
  });
}

// --- Wheel ---

bool ScrollView::takesWheel(Point delta, bool pastEdges) const {
  // The dominant axis decides, with ties going to vertical. pastEdges asks only whether the view
  // bounces; otherwise the step needs room to move: at the top, with the offset equal to the
  // minimum, a negative step is refused.
  if (!scrollEnabled_ || (delta.x == 0 && delta.y == 0))
    return false;
  const bool vertical = std::abs(delta.y) >= std::abs(delta.x);
  if (!(vertical ? canScrollVertically() : canScrollHorizontally()))
    return false;
  if (pastEdges)
    return bounces;
  const Point offset = contentOffset(), min = minimumContentOffset(), max = maximumContentOffset();
  const double at = vertical ? offset.y : offset.x;
  const double step = vertical ? delta.y : delta.x;
  return step > 0 ? at < (vertical ? max.y : max.x) : at > (vertical ? min.y : min.x);
}

void ScrollView::scrollWheel(Point delta) {
  if (!scrollEnabled_ || (dragging_ && !wheeling_))
    return;  // a finger holds the content
  const auto keepAlive = sharedAs<ScrollView>();
  const double now = MainQueue::main().now();
  // The first nonzero turn starts a drag that keeps one axis and tracks its own position, starting
  // from the current offset.
  if (!wheeling_) {
    if (delta.x == 0 && delta.y == 0)
      return;
    stopDeceleration();
    wheeling_ = dragging_ = true;
    wheelVertical_ = std::abs(delta.y) >= std::abs(delta.x);
    wheelTurns_.clear();
    wheelPosition_ = wheelVertical_ ? contentOffset().y : contentOffset().x;
    if (auto d = scrollViewDelegate())
      d->scrollViewWillBeginDragging(*this);
  }
  wheelEnd_.cancel();
  std::weak_ptr<Object> weak = weak_from_this();
  wheelEnd_ = MainQueue::main().asyncAfter(kWheelEndDelay, [weak] {
    if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
      self->endWheel();
  });
  const double step = wheelVertical_ ? delta.y : delta.x;
  if (step == 0)
    return;  // the other axis: the wheel's drag keeps to its own
  // Each turn records the gap since the previous one, and the first assumes kWheelTurnTime; turns
  // older than the velocity window are dropped, with a tiny tolerance keeping one that sits right
  // at its edge.
  wheelTurns_.push_back(
      {now, step, wheelTurns_.empty() ? kWheelTurnTime : now - wheelTurns_.back().time});
  std::erase_if(wheelTurns_, [&](const WheelTurn& turn) {
    return turn.time < now - kWheelVelocityWindow - 1e-9;
  });

  const Point min = minimumContentOffset(), max = maximumContentOffset();
  const double low = wheelVertical_ ? min.y : min.x, high = wheelVertical_ ? max.y : max.x;
  const bool pulls = bounces && (wheelVertical_ ? canScrollVertically() : canScrollHorizontally());
  // Past an edge the content follows the turns at half their pace, up to the pull limit.
  const double reach = pulls ? 2 * kWheelPullLimit : 0;
  wheelPosition_ = std::clamp(wheelPosition_ + step, low - reach, high + reach);
  double shown = wheelPosition_;
  if (shown < low)
    shown = low - (low - shown) / 2;
  else if (shown > high)
    shown = high + (shown - high) / 2;
  Point offset = contentOffset();
  (wheelVertical_ ? offset.y : offset.x) = shown;
  setContentOffset(offset);
}

// The sum of the steps over the sum of the gaps, for the turns within the window of the last one.
// Example: steps 10 and 10 with gaps 20 and 20 give 0.5.
double ScrollView::wheelVelocity() const {
  if (wheelTurns_.empty())
    return 0;
  const double since = wheelTurns_.back().time - kWheelVelocityWindow - 1e-9;
  double distance = 0, time = 0;
  for (auto turn = wheelTurns_.rbegin(); turn != wheelTurns_.rend() && turn->time >= since;
       ++turn) {
    distance += turn->step;
    time += turn->covered;
  }
  return time > 0 ? distance / time : 0;
}

// Ends the drag without carry: unless paging, the content stays where it is or springs back from
// past an edge.
void ScrollView::endWheel() {
  if (!wheeling_)
    return;
  const auto keepAlive = sharedAs<ScrollView>();
  wheeling_ = false;
  const double speed = wheelVelocity();
  // As a finger would have moved it: against the content.
  endDragging(wheelVertical_ ? Point{0, -speed} : Point{-speed, 0}, false);
}

std::string ScrollView::stateDescription() const {
  std::ostringstream s;
  s << "offset " << contentOffset().x << "," << contentOffset().y << " content "
    << contentSize_.width << "x" << contentSize_.height;
  return s.str();
}

}  // namespace kit
