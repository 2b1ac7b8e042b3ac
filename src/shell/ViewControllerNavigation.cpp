#include "src/shell/ViewControllerNavigation.hpp"

#include "platform/ui/ModalPresentationStyle.hpp"
#include "platform/ui/NavigationController.hpp"

namespace tavlin {

void goBack(kit::ViewController& screen, bool animated) {
  auto stack = screen.navigationController();
  if (stack && !stack->viewControllers().empty() &&
      stack->viewControllers().front().get() != &screen) {
    stack->popViewController(animated);
    return;
  }
  // A first screen leaves with its stack: the stack is what was presented.
  kit::ViewController& presented = stack ? static_cast<kit::ViewController&>(*stack) : screen;
  if (auto presenter = presented.presentingViewController())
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
