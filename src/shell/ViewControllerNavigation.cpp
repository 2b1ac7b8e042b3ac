#include "src/shell/ViewControllerNavigation.hpp"

#include "platform/ui/ModalPresentationStyle.hpp"
#include "platform/ui/NavigationController.hpp"

namespace tavlin {

namespace {

// The screen of `stack` that `screen` is, or lies in (a screen shown inside a container).
const kit::ViewController* entryIn(const kit::NavigationController& stack,
                                   const kit::ViewController& screen) {
  const kit::ViewController* entry = &screen;
  for (auto up = screen.parent(); up && up.get() != &stack; up = up->parent())
    entry = up.get();
  return entry;
}

}  // namespace

void goBack(kit::ViewController& screen, bool animated) {
  auto stack = screen.navigationController();
  if (stack && !stack->viewControllers().empty() &&
      stack->viewControllers().front().get() != &screen) {
    // Only the screen on top goes back: one already popped (still leaving for the transition's
    // time) or one that another covers takes nothing else with it.
    if (stack->topViewController().get() == entryIn(*stack, screen))
      stack->popViewController(animated);
    return;
  }
  // A first screen leaves with its stack: the stack is what was presented.
  kit::ViewController& presented = stack ? static_cast<kit::ViewController&>(*stack) : screen;
  const auto presenter = presented.presentingViewController();
  if (!presenter)
    return;
  // A presentation already being dismissed is gone; its presenter stays.
  if (const auto shown = presenter->presentedViewController(); shown && !shown->isBeingDismissed())
    presenter->dismiss(animated);
}

void pushOrPresent(kit::ViewController& presenter,
                   std::shared_ptr<kit::ViewController> screen,
                   bool animated) {
  if (!screen)
    return;
  if (auto* stack = dynamic_cast<kit::NavigationController*>(&presenter)) {
    stack->pushViewController(std::move(screen), animated);
    return;
  }
  if (auto stack = presenter.navigationController()) {
    stack->pushViewController(std::move(screen), animated);
    return;
  }
  screen->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  presenter.present(std::move(screen), animated);
}

}  // namespace tavlin
