/*
 * Keeps a control's action list and its enabled, selected and highlighted flags, and turns the
 * touch callbacks into control events. A touch that begins on an enabled control sets tracking_.
 * Moved, ended and cancelled touches are then handled here; while tracking_ is not set, each
 * callback goes to View's handling instead. Each flag setter calls stateDidChange() only on a real
 * change. sendActions() is how each touch step reaches the registered actions.
 */
#include "platform/ui/Control.hpp"

#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/Touch.hpp"

namespace kit {

std::uint64_t Control::addAction(ControlEvent events, Action action) {
  // Ids start at 1 and grow with each call, even when an empty action is not stored, so each
  // returned id is distinct and removing one never touches another.
  const std::uint64_t id = nextId_++;
  if (action)
    actions_.push_back({id, events, std::move(action)});
  return id;
}

void Control::removeAction(std::uint64_t id) {
  std::erase_if(actions_, [id](const Entry& e) { return e.id == id; });
}

void Control::removeAllActions() {
  actions_.clear();
}

bool Control::hasActions(ControlEvent events) const {
  for (const Entry& e : actions_) {
    if (intersects(e.events, events))
      return true;
  }
  return false;
}

void Control::sendActions(ControlEvent events) {
  // When the control is owned by a shared_ptr, this strong reference keeps it alive if an action
  // drops its last owner during the loop.
  const auto keepAlive = weak_from_this().lock();
  const auto actions = actions_;  // an action may add or remove actions
  for (const Entry& e : actions) {
    if (intersects(e.events, events))
      e.action(*this);
  }
}

void Control::setEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  // A disabled control cannot stay highlighted, and both changes reach stateDidChange() in one
  // call.
  if (!enabled)
    highlighted_ = false;
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected == selected_)
    return;
  selected_ = selected;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_)
    return;
  highlighted_ = highlighted;
  stateDidChange();
}

ControlState Control::state() const {
  // The flags combine, so a highlighted, selected control gives highlighted | selected; normal is
  // the empty set.
  ControlState s = ControlState::normal;
  if (highlighted_)
    s = s | ControlState::highlighted;
  if (!enabled_)
    s = s | ControlState::disabled;
  if (selected_)
    s = s | ControlState::selected;
  return s;
}

void Control::touchesBegan(const Touches& touches) {
  if (!enabled_) {
    View::touchesBegan(touches);
    return;
  }
  tracking_ = true;
  touchInside_ = true;
  setHighlighted(true);
  // Only the first touch of the set is looked at; when its tap count is above 1, touchDown and
  // touchDownRepeat are sent together.
  sendActions(touches.front()->tapCount() > 1
                  ? ControlEvent::touchDown | ControlEvent::touchDownRepeat
                  : ControlEvent::touchDown);
}

void Control::touchesMoved(const Touches& touches) {
  if (!tracking_) {
    View::touchesMoved(touches);
    return;
  }
  const bool inside = pointInside(touches.front()->location(this));
  ControlEvent event;
  // Crossing the bounds sends enter or exit once; staying on one side sends inside or outside on
  // each move. The highlight follows the finger.
  if (inside != touchInside_) {
    event = inside ? ControlEvent::touchDragEnter : ControlEvent::touchDragExit;
  } else {
    event = inside ? ControlEvent::touchDragInside : ControlEvent::touchDragOutside;
  }
  touchInside_ = inside;
  setHighlighted(inside);
  sendActions(event);
}

void Control::touchesEnded(const Touches& touches) {
  if (!tracking_) {
    View::touchesEnded(touches);
    return;
  }
  tracking_ = false;
  const bool inside = pointInside(touches.front()->location(this));
  touchInside_ = inside;
  setHighlighted(false);
  // Where the finger lifts decides the event, not whether it left the control on the way; the
  // highlight has already cleared when the actions run.
  if (inside) {
    sendActions(ControlEvent::touchUpInside);
    didTapInside();
  } else {
    sendActions(ControlEvent::touchUpOutside);
  }
}

void Control::touchesCancelled(const Touches& touches) {
  if (!tracking_) {
    View::touchesCancelled(touches);
    return;
  }
  tracking_ = false;
  touchInside_ = false;
  setHighlighted(false);
  sendActions(ControlEvent::touchCancel);
}

bool Control::overridesAncestorGesture(const GestureRecognizer& recognizer) const {
  const auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
  // Only an enabled control wins, and only over a recognizer needing exactly one tap with one
  // touch; an ancestor's double taps or two-finger taps still go ahead.
  return enabled_ && tap && tap->numberOfTapsRequired == 1 && tap->numberOfTouchesRequired == 1;
}

std::string Control::stateDescription() const {
  std::string s;
  if (!enabled_)
    s += "disabled";
  // Gives "disabled", "selected", "disabled selected" or an empty string; the highlight is never
  // described.
  if (selected_)
    s += s.empty() ? "selected" : " selected";
  return s;
}

}  // namespace kit
