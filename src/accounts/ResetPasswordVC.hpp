#pragma once
// Asks the service to mail a password-reset link to an address. The sign-in form presents one
// kept instance (see SignInCaches), so a typed address survives closing and reopening until the
// next sign-in.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

class ResetPasswordVC : public kit::ViewController, public kit::TextFieldDelegate {
 public:
  static constexpr char kEmailFieldIdentifier[] = "ResetPasswordVC.email";
  static constexpr char kResetButtonIdentifier[] = "ResetPasswordVC.reset";
  static constexpr char kBackButtonIdentifier[] = "ResetPasswordVC.back";
  static constexpr char kTitleIdentifier[] = "ResetPasswordVC.title";
  static constexpr char kTitleText[] = "RESET PASSWORD";
  static constexpr char kInvalidEmailText[] = "Invalid Email Address";
  static constexpr char kSentText[] = "Reset Password Link is sent, please check your inbox.";
  static constexpr char kFailedTitle[] = "Failed";

  ~ResetPasswordVC() override;
  void loadView() override;
  void viewDidLoad() override;
  bool prefersStatusBarHidden() const override { return true; }
  // Light content whenever the screen is on show.
  kit::StatusBarStyle preferredStatusBarStyle() const override {
    return kit::StatusBarStyle::lightContent;
  }
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

  void emailTextFieldDidChangeText(kit::TextField& field);
  void textFieldDidBeginEditing(kit::TextField& field) override;
  void textFieldDidEndEditing(kit::TextField& field) override;
  bool textFieldShouldReturn(kit::TextField& field) override;
  // A tap beside the field ends editing, which hides the keyboard.
  void viewTapped(kit::TapGestureRecognizer& recognizer);
  void backBtnTapped(kit::Button& sender);
  void resetPasswordBtnTapped(kit::Button& sender);

  std::shared_ptr<kit::TextField> emailTxtField() const { return emailTxtField_; }
  std::shared_ptr<kit::Button> resetPasswordButton() const { return resetPasswordButton_; }
  std::shared_ptr<kit::Label> titleLabel() const { return titleLabel_; }

 private:
  void updateResetPasswordButton();
  void requestPasswordReset();

  std::shared_ptr<kit::TextField> emailTxtField_;
  std::shared_ptr<kit::View> emailSeparator_;
  std::shared_ptr<kit::View> navBarView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> resetPasswordButton_;
  kit::Color dimColor_;
  kit::Color lightUpColor_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
