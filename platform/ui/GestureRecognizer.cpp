/*
 * Runs a recognizer's state machine: setState lets a gesture start only after checking the enabled
 * flag, the delegate, the view, the views under the touches, a recognizer required to fail, and
 * rivals sharing a touch. A start can wait in pending_ until the required recognizer fails, when
 * dependencyFailed replays it, or recognizes, when dependencyRecognized fails this one. Starting
 * can cancel the touches in their views, and every applied state calls the targets. A recognizer
 * in a terminal state returns to possible in resetIfDone only after its touch list is empty.
 */
#include "platform/ui/GestureRecognizer.hpp"

#include <algorithm>

#include "platform/ui/Touch.hpp"
#include "platform/ui/View.hpp"

namespace kit {

namespace {

bool isTerminal(GestureRecognizer::State s) {
  using S = GestureRecognizer::State;
  return s == S::ended || s == S::cancelled || s == S::failed;
}

// ended is both active and terminal, so a rival that has already ended still blocks a start.
bool isActive(GestureRecognizer::State s) {
  using S = GestureRecognizer::State;
  return s == S::began || s == S::changed || s == S::ended;
}

}  // namespace

GestureRecognizer::GestureRecognizer(Action action) {
  addTarget(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

// An id is handed out even for an empty action, which is not stored, so removing that id removes
// nothing.
std::uint64_t GestureRecognizer::addTarget(Action action) {
  const std::uint64_t id = nextTargetId_++;
  if (action)
    targets_.emplace_back(id, std::move(action));
  return id;
}

void GestureRecognizer::removeTarget(std::uint64_t id) {
  std::erase_if(targets_, [id](const auto& t) { return t.first == id; });
}

std::shared_ptr<View> GestureRecognizer::view() const {
  return view_ ? view_->sharedAs<View>() : nullptr;
}

// Disabling cancels a gesture under way, fails an undecided one, and resets when no touches
// remain; re-enabling only sets the flag.
void GestureRecognizer::setEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  if (!enabled) {
    if (state_ == State::began || state_ == State::changed) {
      setState(State::cancelled);
    } else if (state_ == State::possible) {
      fail();
    }
    resetIfDone();
  }
  enabled_ = enabled;
}

void GestureRecognizer::requireToFail(const std::shared_ptr<GestureRecognizer>& other) {
  if (!other || other.get() == this)
    return;
  // A second call replaces the recognizer held here; each call adds this recognizer to the other's
  // dependents.
  requiredToFail_ = other;
  other->dependents_.push_back(weak_from_this());
}

// With touches, the average of their window locations: touches at (0,0) and (10,20) give (5,10).
// With none, the last stored location.
Point GestureRecognizer::location(const View* view) const {
  Point p = lastLocation_;
  if (!touches_.empty()) {
    p = {};
    for (const auto& t : touches_)
      p += t->locationInWindow();
    p = p * (1.0 / static_cast<double>(touches_.size()));
  }
  return view ? view->convertPointFrom(p, nullptr) : p;
}

Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
  // An index past the touches falls back to the overall location.
  if (index >= touches_.size())
    return location(view);
  return touches_[index]->location(view);
}

void GestureRecognizer::touchesBegan(const Touches&) {}
void GestureRecognizer::touchesMoved(const Touches&) {}
void GestureRecognizer::touchesEnded(const Touches&) {}
void GestureRecognizer::touchesCancelled(const Touches&) {}

// Either side's delegate may allow both; each delegate is asked with its own recognizer first.
bool GestureRecognizer::canRecognizeSimultaneously(GestureRecognizer& other) {
  if (auto d = delegate_.lock();
      d && d->gestureRecognizerShouldRecognizeSimultaneously(*this, other)) {
    return true;
  }
  if (auto d = other.delegate_.lock();
      d && d->gestureRecognizerShouldRecognizeSimultaneously(other, *this)) {
    return true;
  }
  return false;
}

bool GestureRecognizer::shouldBegin() {
  if (auto d = delegate_.lock(); d && !d->gestureRecognizerShouldBegin(*this))
    return false;
  if (view_ && !view_->gestureRecognizerShouldBegin(*this))
    return false;
  // A control under the finger keeps its own tap.
  for (const auto& touch : touches_) {
    // Walks from the touched view up to the recognizer's view, not including it; any view on the
    // way can keep the gesture from starting.
    for (View* v = touch->view_.get(); v && v != view_; v = v->superview_) {
      if (v->overridesAncestorGesture(*this))
        return false;
    }
  }
  return true;
}

void GestureRecognizer::setState(State state) {
  // A repeated state is ignored, except changed, which calls the targets on every update.
  if (state == state_ && state != State::changed)
    return;
  if (state == State::failed) {
    fail();
    return;
  }
  // Only began, or ended straight from possible (a gesture finished at once), counts as starting.
  const bool starting =
      state_ == State::possible && (state == State::began || state == State::ended);
  if (state_ == State::possible && !starting)
    return;  // changed/cancelled need a beginning
  // No state leaves a terminal one here; resetIfDone is the only way back to possible.
  if (isTerminal(state_))
    return;
  if (starting) {
    if (!enabled_ || !shouldBegin()) {
      fail();
      return;
    }
    if (auto required = requiredToFail_.lock()) {
      if (isActive(required->state_)) {
        fail();
        return;
      }
      if (required->state_ == State::possible) {
        pending_ = state;
        return;
      }
    }
    // Recognizers sharing a touch: one already under way wins; otherwise this one fails the
    // rest, unless they may recognize together.
    std::vector<std::shared_ptr<GestureRecognizer>> rivals;
    for (const auto& touch : touches_) {
      for (const auto& weak : touch->recognizers_) {
        auto r = weak.lock();
        if (r && r.get() != this && std::find(rivals.begin(), rivals.end(), r) == rivals.end()) {
          rivals.push_back(r);
        }
      }
    }
    // Every rival is checked before any is failed, so losing leaves the others untouched.
    for (const auto& r : rivals) {
      if (isActive(r->state_) && !canRecognizeSimultaneously(*r)) {
        fail();
        return;
      }
    }
    for (const auto& r : rivals) {
      if (r->state_ == State::possible && !canRecognizeSimultaneously(*r))
        r->fail();
    }
  }
  applyState(state);
  if (starting) {
    // Dependents that are still possible fail once this one starts.
    for (const auto& weak : dependents_) {
      if (auto d = weak.lock())
        d->dependencyRecognized();
    }
  }
}

void GestureRecognizer::applyState(State state) {
  const bool starting = state_ == State::possible;
  state_ = state;
  if (starting && cancelsTouchesInView) {
    for (const auto& touch : touches_) {
      // The flag keeps a touch from being cancelled twice when several recognizers start on it; a
      // view that never received the touch is not told.
      if (touch->cancelledForView_)
        continue;
      touch->cancelledForView_ = true;
      if (touch->deliveredToView_ && touch->view_)
        touch->view_->touchesCancelled({touch});
    }
  }
  fireTargets();
}

void GestureRecognizer::fail() {
  if (isTerminal(state_))
    return;
  state_ = State::failed;
  pending_.reset();
  for (const auto& weak : dependents_) {
    if (auto d = weak.lock())
      d->dependencyFailed();
  }
}

void GestureRecognizer::fireTargets() {
  const auto keepAlive = weak_from_this().lock();
  // Copied, so an action may add or remove targets during the loop; keepAlive holds the recognizer
  // in case an action drops its last owner.
  const auto targets = targets_;
  for (const auto& [id, action] : targets)
    action(*this);
}

void GestureRecognizer::dependencyFailed() {
  if (!pending_)
    return;
  const State state = *pending_;
  pending_.reset();
  // Goes through setState again, so every start check runs anew now that the required recognizer
  // has failed.
  setState(state);
  resetIfDone();
}

void GestureRecognizer::dependencyRecognized() {
  if (state_ == State::possible)
    fail();
  resetIfDone();
}

void GestureRecognizer::resetIfDone() {
  // Waits until the touch list is empty, so the same touches cannot restart a finished gesture;
  // then it clears the pending start and calls reset().
  if (!touches_.empty() || !isTerminal(state_))
    return;
  state_ = State::possible;
  pending_.reset();
  reset();
}

void GestureRecognizer::addTouch(const std::shared_ptr<Touch>& touch) {
  touches_.push_back(touch);
}

void GestureRecognizer::forgetFinishedTouches() {
  std::erase_if(touches_, [](const auto& t) {
    return t->phase() == Touch::Phase::ended || t->phase() == Touch::Phase::cancelled;
  });
}

}  // namespace kit
