#pragma once
// The sign-in form: a user name or e-mail address and a password, DONE enabled while the form is
// complete, the explore button that opens the main screen with nobody signed in, Google, Facebook
// and Apple sign-in, the ways to sign-up, and the terms of use and privacy policy. Opened full
// screen by the landing screen; a sign-in replaces the window's root.

#include <memory>
#include <optional>
#include <string>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/shell/WebDisplayVC.hpp"

namespace tavlin {

class LoginVC : public kit::ViewController,
                public kit::TextFieldDelegate,
                private kelbrin::DisposeLog<LoginVC> {
 public:
  static constexpr char kEmailFieldIdentifier[] = "LoginVC.email";
  static constexpr char kPasswordFieldIdentifier[] = "LoginVC.password";
  static constexpr char kGoButtonIdentifier[] = "LoginVC.go";
  static constexpr char kExploreButtonIdentifier[] = "LoginVC.explore";
  static constexpr char kBackButtonIdentifier[] = "LoginVC.back";
  static constexpr char kForgetPasswordIdentifier[] = "LoginVC.forgetPassword";
  static constexpr char kSignUpLabelIdentifier[] = "LoginVC.signUpLabel";
  static constexpr char kFacebookIdentifier[] = "LoginVC.facebook";
  static constexpr char kGoogleIdentifier[] = "LoginVC.google";
  static constexpr char kAppleIdentifier[] = "LoginVC.apple";
  static constexpr char kTermsIdentifier[] = "LoginVC.terms";
  static constexpr char kPrivacyIdentifier[] = "LoginVC.privacy";
  static constexpr char kMissingIdentifierText[] = "Please enter an username or email address.";
  static constexpr char kMissingPasswordText[] = "Password cannot be empty.";
  static constexpr char kFailureText[] = "Unable to sign in at the moment, please try later.";

  void loadView() override;
  void viewDidLoad() override;
  bool prefersStatusBarHidden() const override { return true; }
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

  void goButtonTapped(kit::Button& sender);
  void textFieldDidChangeEditing(kit::TextField& field);
  void textFieldDidEndEditing(kit::TextField& field) override;
  bool textFieldShouldReturn(kit::TextField& field) override;
  void emailSignupButtonTapped(kit::Button& sender);
  void forgetPasswordTapped(kit::Button& sender);
  void exploreButtonTapped(kit::Button& sender);
  void menuButtonTapped(kit::Button& sender);
  void signUpLabelTapped(kit::TapGestureRecognizer& recognizer);
  // A tap beside the fields ends editing, which hides the keyboard.
  void viewTapped(kit::TapGestureRecognizer& recognizer);
  void facebookLoginButtonTapped(kit::Button& sender);
  void googleLoginButtonTapped(kit::Button& sender);
  void appleLoginButtonTapped(kit::Button& sender);
  // The terms of use and the privacy policy, each in its own stack over the form.
  void termOfUseButtonTapped(kit::Button& sender);
  void privacyButtonTapped(kit::Button& sender);

  // The first unmet rule of the form, or none.
  std::optional<std::string> validationMessage() const;
  void signIn();

  std::shared_ptr<kit::TextField> emailTextField() const { return emailTextField_; }
  std::shared_ptr<kit::TextField> passwordTextField() const { return passwordTextField_; }
  std::shared_ptr<kit::Button> goButton() const { return goButton_; }
  std::shared_ptr<kit::Button> exploreButton() const { return exploreButton_; }

 private:
  std::shared_ptr<kit::Button> addButton(const char* identifier,
                                         const std::string& title,
                                         kit::Rect frame,
                                         void (LoginVC::*action)(kit::Button&));
  // A page of the service (terms or privacy) in a stack of its own, its bar hidden.
  void presentPage(WebDisplayVC::Style style);
  // The kept sign-up form, made on first use.
  void presentKeptSignUp();
  std::shared_ptr<kit::TextField> addField(const char* identifier,
                                           const std::string& placeholder,
                                           kit::Rect frame);

  std::shared_ptr<kit::TextField> emailTextField_;
  std::shared_ptr<kit::TextField> passwordTextField_;
  std::shared_ptr<kit::Button> goButton_;
  std::shared_ptr<kit::Button> exploreButton_;
  std::shared_ptr<kit::Button> appleLoginButton_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
