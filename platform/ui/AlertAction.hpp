#pragma once
// One button of an alert or action sheet: a title, a style (default, cancel, destructive) and a
// handler that runs after the alert has gone.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.hpp"

namespace kit {

enum class AlertActionStyle { default_ = 0, cancel = 1, destructive = 2 };

class AlertAction : public Object {
 public:
  using Handler = std::function<void(AlertAction&)>;

  AlertAction(std::optional<std::string> title, AlertActionStyle style, Handler handler = {})
      : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

  const std::optional<std::string>& title() const { return title_; }
  AlertActionStyle style() const { return style_; }
  bool isEnabled = true;
  // Set on an action that throws away what the person made (a draft, unsaved edits), whatever
  // its style shows: a "Discard" that looks like a plain cancel button. Escape and Return never
  // take such an action (see AlertController::keyPressed); only a click does.
  bool discardsWork = false;
  // Whether choosing this action destroys something: its style says so, or it discards work.
  bool isDestructive() const { return style_ == AlertActionStyle::destructive || discardsWork; }

  // Runs the handler (the alert calls it once it is dismissed).
  void perform() {
    if (handler_) {
      auto handler = handler_;
      handler(*this);
    }
  }

 private:
  std::optional<std::string> title_;
  AlertActionStyle style_;
  Handler handler_;
};

}  // namespace kit
