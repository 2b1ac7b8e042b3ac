#pragma once
// The base of views that turn touches into actions (buttons, text fields, switches, pickers):
// enabled, selected and highlighted states, and target-action per control event. An enabled
// control tracks its own touches (touch-down, drag, touch-up inside or outside) and passes them
// on to its next responder when disabled. A single tap on it wins over a tap recognizer of an
// ancestor, so a button inside a tappable view still works.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ControlEvent.hpp"
#include "platform/ui/View.hpp"

namespace kit {

enum class ContentHorizontalAlignment { center, left, right, fill };
enum class ContentVerticalAlignment { center, top, bottom, fill };

class Control : public View {
 public:
  using Action = std::function<void(Control&)>;

  using View::View;

  // Calls `action` for each of `events`; the id removes it.
  std::uint64_t addAction(ControlEvent events, Action action);
  // A member of `target` called with the control (as `S`), while the target lives (held
  // weakly), as a screen wires its buttons.
  template <class T, class S>
  std::uint64_t addTarget(const std::shared_ptr<T>& target,
                          void (T::*method)(S&),
                          ControlEvent events) {
    return addAction(events, [weak = std::weak_ptr<T>(target), method](Control& sender) {
      auto t = weak.lock();
      auto* typed = dynamic_cast<S*>(&sender);
      if (t && typed)
        ((*t).*method)(*typed);
    });
  }
  void removeAction(std::uint64_t id);
  void removeAllActions();
  bool hasActions(ControlEvent events) const;
  // Runs the actions registered for any of `events`, in the order they were added.
  void sendActions(ControlEvent events);

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  ControlState state() const;
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }

  ContentHorizontalAlignment contentHorizontalAlignment = ContentHorizontalAlignment::center;
  ContentVerticalAlignment contentVerticalAlignment = ContentVerticalAlignment::center;

  void touchesBegan(const Touches& touches) override;
  void touchesMoved(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;
  void touchesCancelled(const Touches& touches) override;

  bool overridesAncestorGesture(const GestureRecognizer& recognizer) const override;
  std::string kindName() const override { return "Control"; }
  std::string stateDescription() const override;

 protected:
  // Kinds refresh their looks here when enabled, selected or highlighted change.
  virtual void stateDidChange() {}
  // A completed tap on an enabled control, after the touch-up-inside actions.
  virtual void didTapInside() {}

 private:
  struct Entry {
    std::uint64_t id;
    ControlEvent events;
    Action action;
  };
  std::vector<Entry> actions_;
  std::uint64_t nextId_ = 1;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
};

}  // namespace kit
