/*
 * The controller is also the delegate of its own text fields and of both availability checks, so
 * edits, typed characters and the service's answers all arrive as calls on this one object. Each
 * input is built as a Row of field, separator and warning, and separatorOf, warningOf and
 * inputFieldOf map a field back to its row or its InputField. validate judges one field at a time
 * and validateForm the whole form, with updateGoButton applying the outcome to DONE. The public
 * factories share the private make and differ only in style and provider identifier.
 */
#pragma once
// The sign-up form. In the e-mail style it asks for an address, a user name, a password and its
// confirmation; in the social styles (an account the service does not know yet, from the
// Facebook, Google or Apple sign-in) only for a user name, the provider's identifier being sent
// instead of a password. While the person types it filters the user name, asks the service
// whether the name and the address are free, shows warnings under the fields and enables DONE
// only while the whole form is valid. A sign-up makes the new account the signed-in user and
// presents the extras screen over this one.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Banner.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/api/Availability.hpp"
#include "src/api/EmailCheckDelegate.hpp"
#include "src/api/UsernameCheckDelegate.hpp"

namespace tavlin {

class SignUpVC : public kit::ViewController,
                 public kit::TextFieldDelegate,
                 public EmailCheckDelegate,
                 public UsernameCheckDelegate,
                 private kelbrin::DisposeLog<SignUpVC> {
 public:
  // The numbers are fixed from 0 to 3. email is the default at construction, and isSocial is true
  // for each of the other three.
  enum class SignUpStyle : int { email = 0, facebook = 1, google = 2, apple = 3 };
  // These are the four rows of the form. inputFieldOf answers none for a text field that is none
  // of them, so callers must handle the empty case.
  enum class InputField : int { email = 0, username = 1, password = 2, confirmPassword = 3 };
  // A message (none: valid) and whether it belongs under the field (the field has content and
  // the content is wrong).
  using ValidationResult = std::pair<std::optional<std::string>, bool>;

  // Each laid-out view carries one of these identifiers. Close has no member of its own, so
  // closeButton finds it by kCloseButtonIdentifier.
  static constexpr char kTitleIdentifier[] = "SignUpVC.title";
  static constexpr char kCloseButtonIdentifier[] = "SignUpVC.close";
  static constexpr char kGoButtonIdentifier[] = "SignUpVC.go";
  static constexpr char kEmailFieldIdentifier[] = "SignUpVC.email";
  static constexpr char kUsernameFieldIdentifier[] = "SignUpVC.username";
  static constexpr char kPasswordFieldIdentifier[] = "SignUpVC.password";
  static constexpr char kConfirmPasswordFieldIdentifier[] = "SignUpVC.confirmPassword";
  static constexpr char kEmailWarningIdentifier[] = "SignUpVC.emailWarning";
  static constexpr char kUsernameWarningIdentifier[] = "SignUpVC.usernameWarning";
  static constexpr char kPasswordWarningIdentifier[] = "SignUpVC.passwordWarning";
  static constexpr char kConfirmPasswordWarningIdentifier[] = "SignUpVC.confirmPasswordWarning";
  static constexpr char kEmailIndicatorIdentifier[] = "SignUpVC.emailIndicator";
  static constexpr char kUsernameIndicatorIdentifier[] = "SignUpVC.usernameIndicator";
  static constexpr char kPasswordIconIdentifier[] = "SignUpVC.passwordIcon";

  // The set has 37 characters: 26 lowercase letters, ten digits and the underscore.
  // kUsernameCharactersText describes it in words, so a change here must be made there too.
  static constexpr char kUsernameCharacters[] = "abcdefghijklmnopqrstuvwxyz1234567890_";
  // The limit is written out again as 50 in kUsernameLengthText, so the two must change together.
  static constexpr std::size_t kUsernameMaxLength = 50;
  // kShortPasswordText repeats the 7. A 6-character password such as "abcdef" is below the
  // minimum, while a 7-character one is not.
  static constexpr std::size_t kPasswordMinLength = 7;
  static constexpr double kBannerDuration = 5.0;
  static constexpr double kBannerFontSize = 12;
  // Sent as "email" by a social sign-up whose provider gave no address.
  static constexpr char kPlaceholderEmail[] = "no-email@tavlin.invalid";

  // The form's messages are fixed literals. The numbers in them duplicate the length constants
  // above rather than being built from them.
  static constexpr char kEmptyEmailText[] = "Email address cannot be empty.";
  static constexpr char kInvalidEmailText[] = "Enter a valid email.";
  static constexpr char kEmptyUsernameText[] = "Username cannot be empty.";
  static constexpr char kEmptyPasswordText[] = "Password cannot be empty.";
  static constexpr char kShortPasswordText[] = "Password must be at least 7 characters.";
  static constexpr char kPasswordMismatchText[] = "Passwords do not match.";
  static constexpr char kEmailTakenText[] = "Email address already registered.";
  static constexpr char kUsernameTakenText[] = "Username unavailable";
  static constexpr char kUsernameCharactersText[] =
      "Only lowercase letters, numbers and underscore are allowed.";
  static constexpr char kUsernameLengthText[] = "Username must be at most 50 characters";
  static constexpr char kUsernameUnavailableText[] =
      "This username isn't available. Try another one.";
  static constexpr char kUsernameAvailableText[] = "This username looks good.";
  static constexpr char kEmailRegisteredText[] =
      "This email is already registered. Try another one.";
  static constexpr char kFailureText[] = "Unable to sign in at the moment, please try later.";

  // A controller made this way keeps the email style from the member initializer, so it asks for
  // all four fields.
  SignUpVC();
  // The three factories take the same name, address and image URL. They differ only in which
  // provider identifier they accept, and they share the private make for the rest.
  static std::shared_ptr<SignUpVC> initWithFacebookID(std::string facebookID,
                                                      std::optional<std::string> fullName,
                                                      std::optional<std::string> email,
                                                      std::optional<std::string> profileImageURL);
  static std::shared_ptr<SignUpVC> initWithGoogleID(std::string googleID,
                                                    std::optional<std::string> fullName,
                                                    std::optional<std::string> email,
                                                    std::optional<std::string> profileImageURL);
  static std::shared_ptr<SignUpVC> initWithAppleID(std::string appleID,
                                                   std::optional<std::string> fullName,
                                                   std::optional<std::string> email,
                                                   std::optional<std::string> profileImageURL);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

  // Shows the error banner unless one is on show already.
  void showBanner(std::optional<std::string> title,
                  std::optional<std::string> subtitle,
                  kit::Color backgroundColor,
                  kit::Color textColor,
                  double fontSize);
  // An empty answer means no message for the form as a whole.
  std::optional<std::string> validateForm() const;
  // The answer pairs a message with whether it belongs under the field, as described at
  // ValidationResult.
  ValidationResult validate(InputField field) const;
  void signUp();

  void viewTapped(kit::TapGestureRecognizer& recognizer);
  void goButtonTapped(kit::Button& sender);
  void closeButtonTapped(kit::Button& sender);
  void textFieldDidBeginEditing(kit::TextField& field) override;
  // Unlike its neighbours, this one overrides nothing in TextFieldDelegate, so it has to be wired
  // to the fields separately.
  void textFieldDidChangeEditing(kit::TextField& field);
  void textFieldDidEndEditing(kit::TextField& field) override;
  bool textFieldShouldReturn(kit::TextField& field) override;
  // This decides whether a proposed edit is kept. The user-name filtering described above lives
  // here, and refuseUsernameChange is its private helper.
  bool textFieldShouldChangeCharacters(kit::TextField& field,
                                       kit::TextRange range,
                                       const std::string& replacementString) override;
  // These two are paired with the observer tokens at the end of the class.
  void keyboardWillShow(const kit::Notification& notification);
  void keyboardWillHide(const kit::Notification& notification);
  // The laid-out Close, found by its identifier.
  std::shared_ptr<kit::Button> closeButton();
  // The checked name comes back together with the answer, so a reply can be matched against the
  // text that was asked about.
  void didCheckUsername(const std::string& username, Availability availability) override;
  void didCheckEmail(const std::string& email, Availability availability) override;

  // Green of the note that a user name is free.
  const kit::Color messageGreen;
  // Red of the warnings and the error banner; the user-name warning's colour once loaded.
  kit::Color messageRed;
  // This stays unknown until didCheckUsername reports for the current name.
  Availability usernameAvailability = Availability::unknown;
  // This is the e-mail counterpart of usernameAvailability and also starts as unknown. The name is
  // spelled this way, and every use must match it.
  Availability emailAvailbility = Availability::unknown;
  // showBanner consults this to avoid stacking a second banner while one is showing.
  std::shared_ptr<kit::Banner> banner;

  // The style decides which rows the form needs. Any value other than email counts as social.
  SignUpStyle signUpStyle = SignUpStyle::email;
  // Only the identifier of the style is set.
  std::optional<std::string> facebookID;
  std::optional<std::string> googleID;
  std::optional<std::string> appleID;
  std::optional<std::string> fullName;
  std::optional<std::string> profileImageURL;
  std::optional<std::string> email;
  // The provider's identity token of a social sign-up, sent beside the identifier.
  std::optional<std::string> identityToken;

  // The accessors hand out shared copies of the private members. There is none for the
  // confirm-password warning, the password icon, the separators or the selected field.
  std::shared_ptr<kit::Label> signUpTitleLabel() const { return signUpTitleLabel_; }
  std::shared_ptr<kit::Button> goButton() const { return goButton_; }
  std::shared_ptr<kit::TextField> emailTextField() const { return emailTextField_; }
  std::shared_ptr<kit::TextField> usernameTextField() const { return usernameTextField_; }
  std::shared_ptr<kit::TextField> passwordTextField() const { return passwordTextField_; }
  std::shared_ptr<kit::TextField> confirmPasswordTextField() const {
    return confirmPasswordTextField_;
  }
  std::shared_ptr<kit::Label> emailWarningMessageLabeL() const { return emailWarningMessageLabeL_; }
  std::shared_ptr<kit::Label> usernameWarningMessageLabeL() const {
    return usernameWarningMessageLabeL_;
  }
  std::shared_ptr<kit::Label> passwordWarningMessageLabeL() const {
    return passwordWarningMessageLabeL_;
  }
  std::shared_ptr<kit::ActivityIndicatorView> usernameCheckIndicator() const {
    return usernameCheckIndicator_;
  }
  std::shared_ptr<kit::ActivityIndicatorView> emailCheckIndicator() const {
    return emailCheckIndicator_;
  }

 private:
  // These are the three views of one input row, kept together so that separatorOf and warningOf
  // can answer for a given field.
  struct Row {
    std::shared_ptr<kit::TextField> field;
    std::shared_ptr<kit::View> separator;
    std::shared_ptr<kit::Label> warning;
  };
  // make is shared by the three social factories. It takes the style and the provider data that
  // all of them have in common.
  static std::shared_ptr<SignUpVC> make(SignUpStyle style,
                                        std::optional<std::string> fullName,
                                        std::optional<std::string> email,
                                        std::optional<std::string> profileImageURL);
  // top is the vertical position of the row. The two identifiers go to the field and its warning.
  Row addRow(double top,
             const char* fieldIdentifier,
             const char* warningIdentifier,
             const std::string& placeholder);
  // The indicator is placed against a row that has already been built, so addRow must come first.
  std::shared_ptr<kit::ActivityIndicatorView> addIndicator(const Row& row, const char* identifier);
  bool isSocial() const { return signUpStyle != SignUpStyle::email; }
  void placeTopOfForm();
  void updateGoButton();
  // This records the field being edited in selectedTextField_.
  void setSelectedTextField(std::shared_ptr<kit::TextField> field);
  kit::View* separatorOf(const kit::TextField* field) const;
  kit::Label* warningOf(const kit::TextField* field) const;
  std::optional<InputField> inputFieldOf(const kit::TextField& field) const;
  // The message is the warning shown when a user-name edit is refused.
  void refuseUsernameChange(const char* message);

  std::shared_ptr<kit::Label> signUpTitleLabel_;
  std::shared_ptr<kit::Button> goButton_;
  std::shared_ptr<kit::TextField> emailTextField_;
  std::shared_ptr<kit::View> emailSeparator_;
  std::shared_ptr<kit::Label> emailWarningMessageLabeL_;
  std::shared_ptr<kit::ActivityIndicatorView> emailCheckIndicator_;
  std::shared_ptr<kit::TextField> usernameTextField_;
  std::shared_ptr<kit::View> usernameSeparator_;
  std::shared_ptr<kit::Label> usernameWarningMessageLabeL_;
  std::shared_ptr<kit::ActivityIndicatorView> usernameCheckIndicator_;
  std::shared_ptr<kit::ImageView> passwordIconView_;
  std::shared_ptr<kit::TextField> passwordTextField_;
  std::shared_ptr<kit::View> passwordSeparator_;
  std::shared_ptr<kit::Label> passwordWarningMessageLabeL_;
  std::shared_ptr<kit::TextField> confirmPasswordTextField_;
  std::shared_ptr<kit::View> confirmPasswordSeparator_;
  std::shared_ptr<kit::Label> confirmPasswordWarningMessageLabeL_;
  // This is the field currently being edited, set through setSelectedTextField.
  std::shared_ptr<kit::TextField> selectedTextField_;
  // These tokens hold the keyboard show and hide registrations that feed keyboardWillShow and
  // keyboardWillHide.
  kit::ObserverToken keyboardShowObserver_;
  kit::ObserverToken keyboardHideObserver_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
