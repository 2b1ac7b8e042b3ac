/*
 * Builds the app's drawer with panning turned off, and picks which child sets the status-bar
 * style: the menu while it shows, the centre otherwise.
 */
#include "src/app/SideDrawerController.hpp"

#include "src/app/MenuTableContainer.hpp"

namespace tavlin {

std::shared_ptr<SideDrawerController> SideDrawerController::make(
    std::shared_ptr<kit::ViewController> centre,
    std::shared_ptr<kit::ViewController> left) {
  auto drawer = std::make_shared<SideDrawerController>(std::move(centre), std::move(left));
  drawer->setPanningEnabled(false);
  return drawer;
}

std::shared_ptr<kit::ViewController> SideDrawerController::childForStatusBarStyle() const {
  // The left child is used only when the menu is not hidden and a left child exists; otherwise the
  // centre, which may be null.
  if (!isMenuHidden && leftViewController())
    return leftViewController();
  return centerViewController();
}

kit::StatusBarStyle SideDrawerController::preferredStatusBarStyle() const {
  if (auto child = childForStatusBarStyle())
    return child->preferredStatusBarStyle();
  // Without either child, the platform's default style stands.
  return kit::StatusBarStyle::default_;
}

}  // namespace tavlin
