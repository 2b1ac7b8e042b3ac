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
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutConstraint.hpp"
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
  static constexpr char kTitleIdentifier[] = "LoginVC.title";
  static constexpr char kTrademarkIdentifier[] = "LoginVC.trademark";
  static constexpr char kEmailSeparatorIdentifier[] = "LoginVC.emailSeparator";
  static constexpr char kPasswordSeparatorIdentifier[] = "LoginVC.passwordSeparator";
  static constexpr char kSignUpContainerIdentifier[] = "LoginVC.signUpContainer";
  static constexpr char kTitleText[] = "TAVLIN";
  static constexpr char kTrademarkText[] = "\u2122";
  // The sign-up strip's height as laid out, before the bottom safe-area inset is added.
  static constexpr double kSignUpSectionHeight = 64;
  static constexpr char kMissingIdentifierText[] = "Please enter an username or email address.";
  static constexpr char kMissingPasswordText[] = "Password cannot be empty.";
  static constexpr char kFailureText[] = "Unable to sign in at the moment, please try later.";

  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  bool prefersStatusBarHidden() const override { return true; }
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

  void goButtonTapped(kit::Button& sender);
  void textFieldDidChangeEditing(kit::TextField& field);
  void textFieldDidBeginEditing(kit::TextField& field) override;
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
  std::shared_ptr<kit::View> emailSeparator() const { return emailSeparator_; }
  std::shared_ptr<kit::View> passwordSeparator() const { return passwordSeparator_; }
  std::shared_ptr<kit::View> signUpContainer() const { return signUpContainer_; }
  std::shared_ptr<kit::Label> tavlinTitleLabel() const { return tavlinTitleLabel_; }
  std::shared_ptr<kit::Label> trademarkLabel() const { return trademarkLabel_; }
  const std::shared_ptr<kit::TextField>& selectedTextField() const { return selectedTextField_; }
  // Recolours the separators: gray under the field losing the focus, the accent colour under the
  // one gaining it.
  void setSelectedTextField(std::shared_ptr<kit::TextField> field);

 private:
  // The steps of loadView, in its order.
  void setUpMenuButton();
  void setUpTitle();
  void setUpFields();
  void setUpFormButtons();
  void setUpSocialButtons();
  void setUpLinks();
  void setUpSignUpStrip();
  std::shared_ptr<kit::Button> addButton(const char* identifier,
                                         const std::string& title,
                                         kit::Rect frame,
                                         kit::View& parent);
  std::shared_ptr<kit::View> addSeparator(const char* identifier, kit::Rect frame);
  kit::View* separatorOf(const kit::TextField* field) const;
  // A page of the service (terms or privacy) in a stack of its own, its bar hidden.
  void presentPage(WebDisplayVC::Style style);
  // The kept sign-up form, made on first use.
  void presentKeptSignUp();
  std::shared_ptr<kit::TextField> addField(const char* identifier,
                                           const std::string& placeholder,
                                           kit::Rect frame);

  std::shared_ptr<kit::View> signUpContainer_;
  std::shared_ptr<kit::Label> tavlinTitleLabel_;
  std::shared_ptr<kit::Label> trademarkLabel_;
  std::shared_ptr<kit::TextField> emailTextField_;
  std::shared_ptr<kit::View> emailSeparator_;
  std::shared_ptr<kit::TextField> passwordTextField_;
  std::shared_ptr<kit::View> passwordSeparator_;
  std::shared_ptr<kit::Button> forgetPasswordButton_;
  std::shared_ptr<kit::Button> menuButton_;
  std::shared_ptr<kit::Button> goButton_;
  std::shared_ptr<kit::Button> exploreButton_;
  std::shared_ptr<kit::Label> signUpLabel_;
  std::shared_ptr<kit::LayoutConstraint> signUpSectionHeightConstr_;
  std::shared_ptr<kit::Button> appleLoginButton_;
  std::shared_ptr<kit::Button> facebookLoginButton_;
  std::shared_ptr<kit::Button> googleLoginButton_;
  std::shared_ptr<kit::Button> termsButton_;
  std::shared_ptr<kit::Button> privacyButton_;
  std::shared_ptr<kit::TextField> selectedTextField_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
