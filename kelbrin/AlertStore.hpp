#pragma once
// The in-house alerts every screen uses: a one-button "okay" alert and a two-button
// confirmation. Each is shown, animated, over the given screen (or over what that screen
// already presents, so an alert is never lost behind another), and returns the alert shown;
// none when the screen is not on screen. An okay alert never shows an empty message: given none,
// or only blanks, it says kGeneralFailureText.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/ui/AlertController.hpp"
#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/ViewController.hpp"

namespace kelbrin {

class AlertStore {
 public:
  static constexpr const char* kDefaultOkayTitle = "OK";
  static constexpr const char* kGeneralFailureText =
      "Something went wrong. Please try again later.";

  // `message` unless it is none or only white space and line breaks; `fallback` then. Screens
  // pass their own failure text as the fallback for a service message that may be missing.
  static std::string messageOr(const std::optional<std::string>& message, std::string fallback);

  static std::shared_ptr<kit::AlertController> okayAlertWithTitle(
      std::optional<std::string> title,
      std::optional<std::string> message,
      kit::ViewController* viewController,
      std::optional<std::string> okayTitle = std::nullopt,
      std::optional<kit::AttributedString> attributedTitle = std::nullopt,
      std::optional<kit::Color> tintColor = std::nullopt,
      std::function<void()> okayHandler = {});

  // The confirmation handler runs only when the confirm button is chosen.
  static std::shared_ptr<kit::AlertController> showConfirmationAlertWithTitle(
      std::optional<std::string> title,
      std::optional<std::string> message,
      std::string cancelTitle,
      kit::AlertActionStyle cancelStyle,
      std::string confirmTitle,
      kit::ViewController* viewController,
      std::function<void()> cancelHandler = {},
      std::function<void()> confirmationHandler = {});

 private:
  static std::shared_ptr<kit::AlertController> show(std::shared_ptr<kit::AlertController> alert,
                                                    kit::ViewController* viewController);
};

}  // namespace kelbrin
