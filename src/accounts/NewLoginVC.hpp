#pragma once
// The landing screen while nobody is signed in, at the centre of the signed-out drawer: a guest
// sign-in from the device's vendor identifier, the sign-in form, sign-up ("Sign Up With"),
// Facebook, Google and Apple sign-in and the menu. A sign-in that works replaces the window's root,
// which ends this screen. As the drawer's delegate it ends editing before the menu opens and tells
// the app when the menu has opened or closed.

#include <memory>
#include <string>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/DrawerControllerDelegate.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

class NewLoginVC : public kit::ViewController,
                   public kit::DrawerControllerDelegate,
                   private kelbrin::DisposeLog<NewLoginVC> {
 public:
  static constexpr char kTryItOutIdentifier[] = "NewLoginVC.tryItOut";
  static constexpr char kExistingUserIdentifier[] = "NewLoginVC.existingUser";
  static constexpr char kEmailSignUpIdentifier[] = "NewLoginVC.emailSignUp";
  static constexpr char kFacebookIdentifier[] = "NewLoginVC.facebook";
  static constexpr char kGoogleIdentifier[] = "NewLoginVC.google";
  static constexpr char kAppleIdentifier[] = "NewLoginVC.apple";
  static constexpr char kMenuIdentifier[] = "NewLoginVC.menu";
  static constexpr char kSpinnerIdentifier[] = "NewLoginVC.spinner";
  static constexpr char kGIFImageIdentifier[] = "NewLoginVC.loginGIFImgV";
  // The animated picture at the top of the screen, drawn into the app's resources.
  static constexpr char kLoginAnimationName[] = "quorbel_animation";
  static constexpr char kGuestFailureText[] = "Unable to sign in at the moment, please try later.";
  // The user-defaults key of this install's vendor identifier, made once on first use.
  static constexpr char kVendorIdentifierKey[] = "kTavlinVendorIdentifier";

  void loadView() override;
  void viewDidLoad() override;
  // Every appearance plays a freshly loaded animation from its first frame, read and decoded off
  // the main thread; the first takes the one read ahead while the splash waited, when there is one.
  void viewWillAppear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

  void btnTryItOutClicked(kit::Button& sender);
  void btnExistingUserTapped(kit::Button& sender);
  void emailSignupButtonTapped(kit::Button& sender);
  void facebookLoginButtonTapped(kit::Button& sender);
  void googleLoginButtonTapped(kit::Button& sender);
  void appleLoginButtonTapped(kit::Button& sender);
  void menuButtonTapped(kit::Button& sender);

  // kit::DrawerControllerDelegate
  bool drawerWillOpen(kit::DrawerController& drawer, kit::DrawerSide side) override;
  void drawerDidOpen(kit::DrawerController& drawer, kit::DrawerSide side) override;
  void drawerDidClose(kit::DrawerController& drawer, kit::DrawerSide side) override;

  // The identifier the service makes the guest account from: stable for this install.
  static std::string identifierForVendor();
  // A button's loading state: touches ignored and a spinner in place of its title.
  static void setLoading(kit::Button& button, bool loading);

  std::shared_ptr<kit::Button> menuButton() const { return menuButton_; }
  std::shared_ptr<kit::ImageView> loginGIFImgV() const { return loginGIFImgV_; }
  // The animation of the latest appearance is still being read.
  bool isLoadingAnimation() const { return loadingAnimation_; }

 private:
  std::shared_ptr<kit::Button> addButton(const char* identifier,
                                         const std::string& title,
                                         kit::Rect frame,
                                         void (NewLoginVC::*action)(kit::Button&));

  std::shared_ptr<kit::Button> menuButton_;
  std::shared_ptr<kit::Button> appleLoginButton_;
  std::shared_ptr<kit::ImageView> loginGIFImgV_;
  int animationLoads_ = 0;
  bool loadingAnimation_ = false;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
