/*
 * Builds the app's standard alerts and presents them. `run` turns an optional callback into an
 * action handler. The two builders make the alert, add its actions in order and pass it to `show`.
 * `show` presents it, animated, over the top-most controller that the given screen presents, and
 * only when that controller's view is in a window. Each builder returns the alert when the
 * presentation took hold and null otherwise, so callers can tell whether anything appeared.
 */
#include "kelbrin/AlertStore.hpp"

#include "platform/foundation/Text.hpp"

namespace kelbrin {

namespace {

// Wraps a callback that may be empty; with none, the action runs no code of its own.
kit::AlertAction::Handler run(std::function<void()> handler) {
  return [handler = std::move(handler)](kit::AlertAction&) {
    if (handler)
      handler();
  };
}

}  // namespace

std::shared_ptr<kit::AlertController> AlertStore::show(std::shared_ptr<kit::AlertController> alert,
                                                       kit::ViewController* viewController) {
  // A controller that no shared_ptr owns, or one already being released, gets no alert.
  if (!viewController || viewController->weak_from_this().expired())
    return nullptr;
  // Presenting from the top-most presented controller keeps the alert from landing behind a sheet
  // that is already showing.
  const auto presenter = viewController->topMostPresentedViewController();
  const auto view = presenter->viewIfLoaded();
  // A view that has not loaded, or one outside a window, cannot present, so nothing is shown.
  if (!view || !view->window())
    return nullptr;
  presenter->present(alert, true);
  // Checked after `present`: if the presentation did not take, the caller gets null rather than an
  // alert nobody sees.
  return alert->presentingViewController() ? alert : nullptr;
}

std::string AlertStore::messageOr(const std::optional<std::string>& message, std::string fallback) {
  // A message of only blanks, such as "  \n", counts as none and gives the fallback.
  if (!message || kit::Text::trimmingWhitespacesAndNewlines(*message).empty())
    return fallback;
  return *message;
}

std::shared_ptr<kit::AlertController> AlertStore::okayAlertWithTitle(
    std::optional<std::string> title,
    std::optional<std::string> message,
    kit::ViewController* viewController,
    std::optional<std::string> okayTitle,
    std::optional<kit::AttributedString> attributedTitle,
    std::optional<kit::Color> tintColor,
    std::function<void()> okayHandler) {
  // A lost connection or an error without a description must not leave the person with an
  // alert that says nothing.
  auto alert = kit::AlertController::make(std::move(title), messageOr(message, kGeneralFailureText),
                                          kit::AlertControllerStyle::alert);
  // The attributed title is set only when given, so otherwise the plain title is what shows.
  if (attributedTitle)
    alert->setAttributedTitle(std::move(attributedTitle));
  alert->addAction(std::make_shared<kit::AlertAction>(okayTitle.value_or(kDefaultOkayTitle),
                                                      kit::AlertActionStyle::default_,
                                                      run(std::move(okayHandler))));
  // The tint is applied to the alert's view, after its action has been added.
  if (tintColor)
    alert->view()->setTintColor(*tintColor);
  return show(std::move(alert), viewController);
}

std::shared_ptr<kit::AlertController> AlertStore::showConfirmationAlertWithTitle(
    std::optional<std::string> title,
    std::optional<std::string> message,
    std::string cancelTitle,
    kit::AlertActionStyle cancelStyle,
    std::string confirmTitle,
    kit::ViewController* viewController,
    std::function<void()> cancelHandler,
    std::function<void()> confirmationHandler) {
  // The message is passed as it is: unlike the okay alert, no fallback replaces a missing or blank
  // one.
  auto alert = kit::AlertController::make(std::move(title), std::move(message),
                                          kit::AlertControllerStyle::alert);
  // Cancel is added before confirm, so the actions appear in that order.
  alert->addAction(std::make_shared<kit::AlertAction>(std::move(cancelTitle), cancelStyle,
                                                      run(std::move(cancelHandler))));
  alert->addAction(std::make_shared<kit::AlertAction>(std::move(confirmTitle),
                                                      kit::AlertActionStyle::default_,
                                                      run(std::move(confirmationHandler))));
  return show(std::move(alert), viewController);
}

}  // namespace kelbrin
