#pragma once
// An alert (a box in the middle of the screen) or an action sheet (buttons along the bottom):
// a title, a message and actions. It is presented over a screen, which stays on screen under a
// dimmed background (no appearance callbacks). Tapping an action's button takes the alert away
// at once, without a transition, and then runs the action's handler; a tap beside an action
// sheet counts as its cancel action.
// Alerts may hold text fields above their buttons.
// Only the first tap counts. Tests find the buttons by their titles.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertAction.hpp"
#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

namespace kit {

enum class AlertControllerStyle { actionSheet = 0, alert = 1 };

class AlertController : public ViewController {
 public:
  static constexpr const char* kDimmingViewIdentifier = "AlertController.dimming";

  AlertController(std::optional<std::string> title,
                  std::optional<std::string> message,
                  AlertControllerStyle preferredStyle);
  static std::shared_ptr<AlertController> make(std::optional<std::string> title,
                                               std::optional<std::string> message,
                                               AlertControllerStyle preferredStyle);

  AlertControllerStyle preferredStyle() const { return style_; }
  const std::optional<std::string>& alertTitle() const { return alertTitle_; }
  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> message);
  // Shown in place of the plain title when set.
  const std::optional<AttributedString>& attributedTitle() const { return attributedTitle_; }
  void setAttributedTitle(std::optional<AttributedString> title);

  // Actions show in the order added, except that an action sheet's cancel action goes last.
  void addAction(std::shared_ptr<AlertAction> action);
  const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
  std::shared_ptr<AlertAction> preferredAction;
  // The action titled `title`, if any.
  std::shared_ptr<AlertAction> action(std::string_view title) const;
  // The button showing `action`, once the view is loaded.
  std::shared_ptr<Button> buttonFor(const AlertAction& action);

  // Adds a text field (alerts only), which `configure` may set up.
  void addTextField(const std::function<void(TextField&)>& configure = {});
  const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

  // Dismisses the alert at once, then runs the action's handler; what a tap on its button does.
  void performAction(const std::shared_ptr<AlertAction>& action);

  // Return takes the button that stands out: the preferred action, else the only action, else
  // the cancel action, whose button is the bold one; never one that discards the person's work.
  // Escape backs out of the question: it takes the cancel
  // action (an alert's only action when it has no cancel action), and where that is destructive
  // it closes the alert without taking any action, leaving everything as it was.
  bool keyPressed(Key key) override;

  void loadView() override;
  void viewDidLoad() override;
  // The keyboard goes down for an alert: it would cover the alert's buttons, and what is typed
  // would reach a field the alert hides. The alert's own fields are not touched.
  void viewWillAppear(bool animated) override;

 private:
  void layoutAlert();
  void dimmingTapped();
  // Takes `action`, or closes the alert without one when `action` is destructive.
  void backOutWith(const std::shared_ptr<AlertAction>& action);

  std::optional<std::string> alertTitle_;
  std::optional<std::string> message_;
  std::optional<AttributedString> attributedTitle_;
  AlertControllerStyle style_;
  std::vector<std::shared_ptr<AlertAction>> actions_;
  std::vector<std::pair<std::shared_ptr<AlertAction>, std::shared_ptr<Button>>> buttons_;
  std::shared_ptr<View> box_;
  // An action sheet's cancel button, in a block of its own below the box.
  std::shared_ptr<View> cancelBox_;
  std::vector<std::shared_ptr<View>> dividers_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> messageLabel_;
  std::vector<std::shared_ptr<TextField>> textFields_;
  bool acted_ = false;
};

}  // namespace kit
