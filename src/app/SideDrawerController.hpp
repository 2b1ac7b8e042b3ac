#pragma once
// The app's side drawer, the container of both roots: portrait only, and while the menu is on
// screen the status bar takes the menu's style; otherwise the centre's. Its status bar hides
// when the centre prefers it hidden.

#include <memory>

#include "platform/ui/DrawerController.hpp"

namespace tavlin {

class SideDrawerController : public kit::DrawerController {
 public:
  using kit::DrawerController::DrawerController;

  // A new drawer with `centre` and `left`, the left side as wide as `left` asks, panning off.
  static std::shared_ptr<SideDrawerController> make(std::shared_ptr<kit::ViewController> centre,
                                                    std::shared_ptr<kit::ViewController> left);

  std::shared_ptr<kit::ViewController> childForStatusBarStyle() const override;
  kit::StatusBarStyle preferredStatusBarStyle() const override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }
};

}  // namespace tavlin
