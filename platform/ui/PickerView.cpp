/*
 * Keeps one Wheel per component, resized to the data source's count whenever wheels() runs,
 * holding the selected row and a fractional position the column shows. Drags, the mouse wheel,
 * taps and arrow keys move the position and end in settle, which tweens it onto a row and then
 * calls land, the only step that changes the selection from input and tells the delegate.
 * selectRow sets the selection directly and only animates the position. Tweens and delayed tasks
 * hold a weak pointer and look their wheel up again by component, because the vector may be
 * resized or the picker gone when they run.
 */
#include "platform/ui/PickerView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Touch.hpp"
#include "platform/ui/Tween.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

namespace {

// A finger resting this long (seconds) before it lifts flicks nothing.
constexpr double kRestBeforeLift = 0.1;
// The time (seconds) over which the speed of a drag is averaged: about one frame, so that samples
// closer together than that share it.
constexpr double kSpeedWindow = 1.0 / 60;

}  // namespace

// Only the wheel-pause tasks are cancelled here; a tween that fires later finds its weak pointer
// empty and does nothing.
PickerView::~PickerView() {
  for (Wheel& w : wheels_)
    w.wheelEnd.cancel();
}

int PickerView::numberOfComponents() const {
  auto source = dataSource_.lock();
  // With no data source there are no components, and a negative count reads as zero.
  return source ? std::max(0, source->numberOfComponents(const_cast<PickerView&>(*this))) : 0;
}

int PickerView::numberOfRows(int component) const {
  auto source = dataSource_.lock();
  // Components out of range count zero rows, which selectedRow and wheelPosition check before they
  // index wheels().
  if (!source || component < 0 || component >= numberOfComponents())
    return 0;
  return std::max(0, source->pickerViewNumberOfRows(const_cast<PickerView&>(*this), component));
}

std::vector<PickerView::Wheel>& PickerView::wheels() const {
  // Called on every access, so a new component starts at row 0 and a removed one drops its state;
  // a resize may reallocate, invalidating Wheel pointers and references taken before it.
  wheels_.resize(static_cast<std::size_t>(std::max(numberOfComponents(), 0)));
  return wheels_;
}

PickerView::Wheel* PickerView::wheel(int component) {
  auto& all = wheels();
  if (component < 0 || component >= static_cast<int>(all.size()))
    return nullptr;
  return &all[static_cast<std::size_t>(component)];
}

int PickerView::selectedRow(int component) const {
  const int rows = numberOfRows(component);
  if (rows == 0)
    return -1;
  // Clamped on read because the row count can shrink without a reload.
  return std::clamp(wheels()[static_cast<std::size_t>(component)].selected, 0, rows - 1);
}

double PickerView::wheelPosition(int component) const {
  const int rows = numberOfRows(component);
  if (rows == 0)
    return 0;
  return std::clamp(wheels()[static_cast<std::size_t>(component)].position, 0.0,
                    static_cast<double>(rows - 1));
}

// Cancels the tween and the pause task and forgets the heading, leaving the position wherever the
// turn had reached.
void PickerView::stop(Wheel& w) {
  if (w.motion)
    w.motion->cancel();
  w.motion.reset();
  w.wheelEnd.cancel();
  w.wheeling = false;
  w.heading.reset();
}

void PickerView::selectRow(int row, int component, bool animated) {
  const int rows = numberOfRows(component);
  Wheel* w = wheel(component);
  if (rows == 0 || !w)
    return;
  stop(*w);
  // A drag on this column is dropped so that its next move cannot overwrite the new selection.
  if (drag_ && drag_->component == component)
    drag_.reset();
  w->selected = std::clamp(row, 0, rows - 1);
  if (!animated || w->position == w->selected) {
    w->position = w->selected;
    return;
  }
  const double from = w->position;
  const double to = w->selected;
  std::weak_ptr<Object> weak = weak_from_this();
  // The tween only moves the position; from 2 to 5, p 0.5 puts it at 3.5, and the delegate is
  // never told.
  w->motion = Tween::run(kSettleDuration, Tween::Curve::easeOut, [weak, component, from, to](
                                                                      double p) {
    auto self = std::static_pointer_cast<PickerView>(weak.lock());
    if (Wheel* moving = self ? self->wheel(component) : nullptr)
      moving->position = from + (to - from) * p;
  });
}

void PickerView::settle(int component, int row, double duration) {
  Wheel* w = wheel(component);
  const int rows = numberOfRows(component);
  if (!w || rows == 0)
    return;
  row = std::clamp(row, 0, rows - 1);
  stop(*w);
  // The destination is recorded so that key presses and wheel notches during the roll build on it
  // rather than on the fractional position.
  w->heading = row;
  const double from = w->position;
  std::weak_ptr<Object> weak = weak_from_this();
  const auto step = [weak, component, from, row](double p) {
    auto self = std::static_pointer_cast<PickerView>(weak.lock());
    if (Wheel* moving = self ? self->wheel(component) : nullptr)
      moving->position = from + (row - from) * p;
  };
  const auto done = [weak, component, row] {
    if (auto self = std::static_pointer_cast<PickerView>(weak.lock()))
      self->land(component, row);
  };
  // Already on the row: it lands at once.
  auto motion = Tween::run(from == row ? 0 : duration, Tween::Curve::easeOut, step, done);
  // A tween that already finished inside run has landed; the wheel is looked up again because that
  // landing may have reached the delegate and wheels() may have resized the vector.
  if (motion->isRunning()) {
    if (Wheel* still = wheel(component))
      still->motion = std::move(motion);
  }
}

// Tells the delegate only when the row differs from the clamped selection, so a column flicked
// round from row 3 back to row 3 reports nothing.
void PickerView::land(int component, int row) {
  Wheel* w = wheel(component);
  const int rows = numberOfRows(component);
  if (!w || rows == 0)
    return;
  w->motion.reset();
  w->heading.reset();
  row = std::clamp(row, 0, rows - 1);
  w->position = row;
  if (row == std::clamp(w->selected, 0, rows - 1))
    return;
  w->selected = row;
  // Holds the picker alive through the delegate call, in case that call releases the last other
  // reference.
  const auto keepAlive = sharedAs<PickerView>();
  if (auto d = delegate_.lock())
    d->pickerViewDidSelectRow(*this, row, component);
}

void PickerView::reloadAllComponents() {
  const int components = static_cast<int>(wheels().size());
  for (int c = 0; c < components; ++c)
    reloadComponent(c);
}

void PickerView::reloadComponent(int component) {
  Wheel* w = wheel(component);
  if (!w)
    return;
  // With no rows `last` is 0, so selection, position and heading all fall to 0.
  const int last = std::max(0, numberOfRows(component) - 1);
  w->selected = std::clamp(w->selected, 0, last);
  w->position = std::clamp(w->position, 0.0, static_cast<double>(last));
  if (w->heading)
    w->heading = std::clamp(*w->heading, 0, last);
  setNeedsLayout();
}

std::optional<std::string> PickerView::titleForRow(int row, int component) const {
  auto d = delegate_.lock();
  if (!d || row < 0 || row >= numberOfRows(component))
    return std::nullopt;
  return d->pickerViewTitleForRow(const_cast<PickerView&>(*this), row, component);
}

Rect PickerView::columnRect(int component) const {
  const Rect b = bounds();
  // Equal columns across the bounds; with no components the full width counts as one column. At
  // 300 points wide with 3 components, component 1 spans x 100 to 200.
  const int components = std::max(1, numberOfComponents());
  const double width = b.width() / components;
  return Rect(b.minX() + component * width, b.minY(), width, b.height());
}

Rect PickerView::selectionBand() const {
  const Rect b = bounds();
  return Rect(b.minX(), b.midY() - kRowHeight / 2, b.width(), kRowHeight);
}

int PickerView::componentAt(Point point) const {
  const int components = numberOfComponents();
  if (components <= 0 || bounds().width() <= 0)
    return -1;
  // Points beyond either side clamp to the first or last column; at 300 wide with 3 components, x
  // 250 gives 2.5, floored to column 2.
  const double column = (point.x - bounds().minX()) / (bounds().width() / components);
  return std::clamp(static_cast<int>(std::floor(column)), 0, components - 1);
}

bool PickerView::isShown() const {
  // The arrows act only while the picker is in a window and neither it nor any ancestor is hidden
  // or nearly transparent.
  if (!window())
    return false;
  for (auto v = sharedAs<const View>(); v; v = v->superview()) {
    if (v->isHidden() || v->alpha() < 0.01)
      return false;
  }
  return true;
}

bool PickerView::canBecomeFirstResponder() const {
  return numberOfComponents() > 0;
}

void PickerView::touchesBegan(const Touches& touches) {
  const Point at = touches.front()->location(this);
  const int component = componentAt(at);
  // A touch on a column without rows goes on to View, and the picker takes no drag.
  if (component < 0 || numberOfRows(component) == 0) {
    View::touchesBegan(touches);
    return;
  }
  becomeFirstResponder();
  focused_ = component;
  // A finger on a turning column stops it where it is.
  Wheel& w = *wheel(component);
  stop(w);
  const double now = MainQueue::main().now();
  // startPosition anchors the drag, lastY and lastTime seed the first speed sample, and speed
  // starts at zero.
  drag_ = Drag{component, at, w.position, false, at.y, now, 0};
}

void PickerView::touchesMoved(const Touches& touches) {
  if (!drag_) {
    View::touchesMoved(touches);
    return;
  }
  const Point at = touches.front()->location(this);
  Drag& d = *drag_;
  const int rows = numberOfRows(d.component);
  Wheel* w = wheel(d.component);
  if (rows == 0 || !w)
    return;
  // Until the finger moves more than kTapSlop vertically it may still be a tap and the column
  // stays; once turning, it stays turning for the rest of the drag.
  if (!d.turning && std::abs(at.y - d.start.y) <= kTapSlop)
    return;
  d.turning = true;
  // A finger moving down turns the column back: from position 4, a finger 64 points lower gives 4
  // - 64 / 32 = 2.
  w->position = std::clamp(d.startPosition - (at.y - d.start.y) / kRowHeight, 0.0,
                           static_cast<double>(rows - 1));
  const double now = MainQueue::main().now();
  if (now > d.lastTime) {
    // Averaged over the last moments, so that two samples close in time (a pointer's jitter)
    // do not fling the column.
    const double dt = now - d.lastTime;
    const double sample = -(at.y - d.lastY) / kRowHeight / dt;
    // The weight grows with elapsed time: a sample 1/120 s after the last moves speed halfway
    // towards it, and one a frame or more later replaces it.
    const double weight = std::min(1.0, dt / kSpeedWindow);
    d.speed += (sample - d.speed) * weight;
  }
  d.lastY = at.y;
  d.lastTime = now;
}

void PickerView::touchesEnded(const Touches& touches) {
  if (!drag_) {
    View::touchesEnded(touches);
    return;
  }
  // A last location that touchesMoved has not yet seen is applied first, so the release uses it
  // for both position and speed.
  if (touches.front()->location(this).y != drag_->lastY)
    touchesMoved(touches);
  const Drag d = *drag_;
  drag_.reset();
  const Wheel* w = wheel(d.component);
  if (!w)
    return;
  const double position = w->position;
  if (!d.turning) {
    // A tap brings the row under the finger into the band.
    const Point at = touches.front()->location(this);
    // At position 5, a tap 64 points below the band's middle settles on row 7.
    settle(d.component,
           static_cast<int>(std::lround(position + (at.y - selectionBand().midY()) / kRowHeight)),
           kSettleDuration);
    return;
  }
  // A release while still moving carries the column on, as far as a scroll view would go.
  const bool resting = MainQueue::main().now() - d.lastTime > kRestBeforeLift;
  // A finger resting longer than kRestBeforeLift before lifting carries no speed, and the column
  // lands on the nearest row.
  const double speed = resting ? 0 : d.speed;
  // The rows carried are the speed in rows per second times ScrollView::kFlickDistancePerVelocity
  // over 1000; a row past either end is clamped by settle.
  const double carried = position + speed * ScrollView::kFlickDistancePerVelocity / 1000;
  const int row = static_cast<int>(std::lround(carried));
  const double distance = std::abs(row - position);
  // Duration grows with the square root of the distance: 4 rows gives 0.2 × 2 = 0.4 s, 9 rows
  // would give 0.6 s and is held at kLongestSettle, and under a row takes kSettleDuration.
  settle(d.component, row,
         std::clamp(kSettleDuration * std::sqrt(std::max(1.0, distance)), kSettleDuration,
                    kLongestSettle));
}

void PickerView::touchesCancelled(const Touches& touches) {
  if (!drag_) {
    View::touchesCancelled(touches);
    return;
  }
  // A cancelled drag lands on the nearest row with no flick.
  const int component = drag_->component;
  drag_.reset();
  if (const Wheel* w = wheel(component))
    settle(component, static_cast<int>(std::lround(w->position)), kSettleDuration);
}

// Each notch moves the position at once by delta.y over Window::kWheelStep rows, then schedules a
// settle kWheelPause later, so the column lands once after the notches stop.
bool PickerView::wheelTurned(Point location, Point delta) {
  const int component = componentAt(location);
  const int rows = numberOfRows(component);
  Wheel* w = wheel(component);
  if (delta.y == 0 || rows == 0 || !w)
    return false;
  if (drag_)
    return true;  // the finger holds the wheels
  // Builds on a key or tap roll that is under way, so a notch adds to its destination.
  const double from = w->heading ? *w->heading : w->position;
  const double to =
      std::clamp(from + delta.y / Window::kWheelStep, 0.0, static_cast<double>(rows - 1));
  if (to == from && !w->wheeling)
    return false;  // at its end that way: what is around the picker takes the wheel
  // stop also cancels the previous notch's pause task, so only the latest one runs.
  stop(*w);
  w->position = to;
  w->wheeling = true;
  std::weak_ptr<Object> weak = weak_from_this();
  w->wheelEnd = MainQueue::main().asyncAfter(kWheelPause, [weak, component] {
    auto self = std::static_pointer_cast<PickerView>(weak.lock());
    Wheel* ended = self ? self->wheel(component) : nullptr;
    if (!ended)
      return;
    ended->wheeling = false;
    self->settle(component, static_cast<int>(std::lround(ended->position)), kSettleDuration);
  });
  return true;
}

bool PickerView::keyPressed(Key key) {
  const int components = numberOfComponents();
  // Keys pass to View while the picker is not shown or has no components.
  if (!isShown() || components == 0)
    return View::keyPressed(key);
  // Clamped because components may have been removed since the focus was set.
  focused_ = std::clamp(focused_, 0, components - 1);
  switch (key) {
    case Key::left:
    case Key::right: {
      const int step = key == Key::left ? -1 : 1;
      // Moves to the nearest column that way with rows, skipping empty ones; at the edge the focus
      // stays and the key is still consumed.
      for (int c = focused_ + step; c >= 0 && c < components; c += step) {
        if (numberOfRows(c) > 0) {
          focused_ = c;
          break;
        }
      }
      return true;
    }
    case Key::up:
    case Key::down: {
      const Wheel* w = wheel(focused_);
      // A column under a finger ignores the arrows, which are still consumed.
      if (!w || numberOfRows(focused_) == 0 || (drag_ && drag_->component == focused_))
        return true;
      // Presses in quick succession add up: each goes on from where the last was heading.
      const int from = w->heading ? *w->heading : static_cast<int>(std::lround(w->position));
      // settle clamps the row, so pressing up on the first row lands it back where it is and the
      // delegate hears nothing.
      settle(focused_, from + (key == Key::up ? -1 : 1), kSettleDuration);
      return true;
    }
    case Key::tab:
    case Key::backTab:
    case Key::returnKey:
    case Key::escape:
      return View::keyPressed(key);
  }
  // Any other key is consumed by the picker.
  return true;
}

bool PickerView::overridesAncestorGesture(const GestureRecognizer&) const {
  return numberOfComponents() > 0;
}

std::string PickerView::visibleText() const {
  return titleForRow(selectedRow(0), 0).value_or("");
}

}  // namespace kit
