#pragma once
// The first root of the window. When it appears it records the status-bar height and the bottom
// safe-area inset that screens lay out with, waits one second on the main queue's clock (the
// window keeps painting meanwhile; a signed-in user's main root is prepared during the wait, the
// landing's animation read for anybody else) and then installs the main root when a user is
// signed in, or the signed-out root otherwise, once the landing's animation is read.

#include <memory>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

class SplashScreenVC : public kit::ViewController {
 public:
  static constexpr char kViewIdentifier[] = "SplashScreenVC.view";
  static constexpr char kLogoIdentifier[] = "SplashScreenVC.logo";
  // Seconds the splash stays before the next root.
  static constexpr double kWait = 1.0;
  // Seconds into the wait when the main root is prepared for a signed-in user: the splash's first
  // frame is on screen by then.
  static constexpr double kPrepareAfter = 0.25;

  SplashScreenVC() = default;
  ~SplashScreenVC() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  std::weak_ptr<kit::ImageView> splashImageView;

 private:
  kit::CallbackScope timers_;  // last: the wait ends with the screen
};

}  // namespace tavlin
