/*
 * Runs the sign-up form for an email account or for a Facebook, Google or Apple account. A screen
 * is made through make or one of the initWith functions, which set the style and any name,
 * address, picture and account ID. loadView lays out four rows; viewDidLoad hides the two password
 * rows for social styles and wires the controller in as delegate of the rows and of
 * AuthenticationService's email and username look-ups. Typing starts look-ups, whose answers
 * return through didCheckEmail and didCheckUsername, and each change re-runs validateForm to
 * enable or disable the go button. signUp sends the form once and, on success, signs the new user
 * in and presents SignUpExtraInfoVC full screen.
 */
#include "src/accounts/SignUpVC.hpp"

#include <map>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/HexColor.hpp"
#include "kelbrin/KeyboardAvoidance.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "kelbrin/Util.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/ModalPresentationStyle.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Utf16.hpp"
#include "src/accounts/AccountForms.hpp"
#include "src/accounts/SignUpExtraInfoVC.hpp"
#include "src/accounts/SignedInUser.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/api/InFlight.hpp"
#include "src/model/Globals.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/FormHeading.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

constexpr double kSignUpVCRowLeft = 40;
constexpr double kSignUpVCRowWidth = 295;
constexpr double kSignUpVCFieldHeight = 40;
// The gap between the heading's bottom and the first row.
constexpr double kSignUpVCBelowHeading = 44;
// Rows start at top, top + 80, top + 160 and top + 240, and the go button follows at top + 340.
constexpr double kSignUpVCRowPitch = 80;
// The gap kept between the edited field and the keyboard when the view is lifted; the lift takes
// 0.3 seconds.
constexpr double kKeyboardOffset = 32;
constexpr double kKeyboardDuration = 0.3;
// How far the username field shakes when a keystroke is refused.
constexpr double kSignUpVCShakiness = 10;
// The colour of the available-username message.
constexpr std::uint32_t kMessageGreen = 0x538917;
// The red of the warning labels as laid out; the screen reads it back from the user-name warning.
constexpr kit::Color kWarningRed{1.0, 59.0 / 255, 48.0 / 255, 1.0};

// Headings for the social styles. Email falls through to SIGN UP, though viewDidLoad only calls
// this when isSocial() holds.
const char* styleTitle(SignUpVC::SignUpStyle style) {
  switch (style) {
    case SignUpVC::SignUpStyle::facebook:
      return "FACEBOOK SIGN UP";
    case SignUpVC::SignUpStyle::google:
      return "GOOGLE SIGN UP";
    case SignUpVC::SignUpStyle::apple:
      return "APPLE SIGN UP";
    case SignUpVC::SignUpStyle::email:
      break;
  }
  return "SIGN UP";
}

}  // namespace

SignUpVC::SignUpVC()
    : messageGreen(kelbrin::HexColor::fromHex(kMessageGreen)), messageRed(kWarningRed) {}

// Setup shared by every style; the social factories then add their own account ID.
std::shared_ptr<SignUpVC> SignUpVC::make(SignUpStyle style,
                                         std::optional<std::string> fullName,
                                         std::optional<std::string> email,
                                         std::optional<std::string> profileImageURL) {
  auto screen = std::make_shared<SignUpVC>();
  screen->signUpStyle = style;
  screen->fullName = std::move(fullName);
  screen->email = std::move(email);
  screen->profileImageURL = std::move(profileImageURL);
  return screen;
}

// Facebook style; the ID is sent by signUp as facebook_id.
std::shared_ptr<SignUpVC> SignUpVC::initWithFacebookID(std::string facebookID,
                                                       std::optional<std::string> fullName,
                                                       std::optional<std::string> email,
                                                       std::optional<std::string> profileImageURL) {
  auto screen = make(SignUpStyle::facebook, std::move(fullName), std::move(email),
                     std::move(profileImageURL));
  screen->facebookID = std::move(facebookID);
  return screen;
}

// Google style; the ID is sent by signUp as gmail_id.
std::shared_ptr<SignUpVC> SignUpVC::initWithGoogleID(std::string googleID,
                                                     std::optional<std::string> fullName,
                                                     std::optional<std::string> email,
                                                     std::optional<std::string> profileImageURL) {
  auto screen =
      make(SignUpStyle::google, std::move(fullName), std::move(email), std::move(profileImageURL));
  screen->googleID = std::move(googleID);
  return screen;
}

// Apple style; the ID is sent by signUp as apple_id.
std::shared_ptr<SignUpVC> SignUpVC::initWithAppleID(std::string appleID,
                                                    std::optional<std::string> fullName,
                                                    std::optional<std::string> email,
                                                    std::optional<std::string> profileImageURL) {
  auto screen =
      make(SignUpStyle::apple, std::move(fullName), std::move(email), std::move(profileImageURL));
  screen->appleID = std::move(appleID);
  return screen;
}

// --- Views ---

void SignUpVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);

  // Laid out as a sheet; placeTopOfForm() moves the cross and the heading when it is not one.
  auto close = std::make_shared<kit::Button>();
  // true gives the sheet position; placeTopOfForm sets the real one before the screen shows.
  close->setFrame(BarControls::formControlFrame(true));
  BarControls::showClose(*close);
  close->accessibilityIdentifier = kCloseButtonIdentifier;
  root->addSubview(close);

  signUpTitleLabel_ = std::make_shared<kit::Label>();
  FormHeading::apply(*signUpTitleLabel_, true, kSignUpVCRowLeft, kSignUpVCRowWidth);
  signUpTitleLabel_->setText("EMAIL SIGN UP");
  signUpTitleLabel_->accessibilityIdentifier = kTitleIdentifier;
  root->addSubview(signUpTitleLabel_);

  // The rows, one under the other, start a little below the heading.
  const double top = signUpTitleLabel_->frame().maxY() + kSignUpVCBelowHeading;
  // The email row comes first; its look-up spinner sits at the row's right end.
  auto email = addRow(top, kEmailFieldIdentifier, kEmailWarningIdentifier, "Email address");
  emailTextField_ = email.field;
  emailSeparator_ = email.separator;
  emailWarningMessageLabeL_ = email.warning;
  emailTextField_->keyboardType = kit::KeyboardType::emailAddress;
  emailCheckIndicator_ = addIndicator(email, kEmailIndicatorIdentifier);

  auto username = addRow(top + kSignUpVCRowPitch, kUsernameFieldIdentifier,
                         kUsernameWarningIdentifier, "Username");
  usernameTextField_ = username.field;
  usernameSeparator_ = username.separator;
  usernameWarningMessageLabeL_ = username.warning;
  usernameCheckIndicator_ = addIndicator(username, kUsernameIndicatorIdentifier);

  auto password = addRow(top + 2 * kSignUpVCRowPitch, kPasswordFieldIdentifier,
                         kPasswordWarningIdentifier, "Password");
  passwordTextField_ = password.field;
  passwordSeparator_ = password.separator;
  passwordWarningMessageLabeL_ = password.warning;
  passwordTextField_->isSecureTextEntry = true;
  // The padlock marks the password line from its right end, where the other lines show their
  // check; a picture only, since a tap on it does nothing.
  passwordIconView_ = std::make_shared<kit::ImageView>(kit::Image::named("icon_password"));
  // At x 40 + 295 − 24 = 311, the padlock's right edge meets the row's at 335, and it is centred
  // in the 40-tall field, 8 below the field's top.
  passwordIconView_->setFrame({kSignUpVCRowLeft + kSignUpVCRowWidth - 24,
                               password.field->frame().minY() + (kSignUpVCFieldHeight - 24) / 2, 24,
                               24});
  passwordIconView_->setContentMode(kit::ContentMode::scaleAspectFit);
  passwordIconView_->accessibilityIdentifier = kPasswordIconIdentifier;
  root->addSubview(passwordIconView_);

  auto confirm = addRow(top + 3 * kSignUpVCRowPitch, kConfirmPasswordFieldIdentifier,
                        kConfirmPasswordWarningIdentifier, "Confirm password");
  confirmPasswordTextField_ = confirm.field;
  confirmPasswordSeparator_ = confirm.separator;
  confirmPasswordWarningMessageLabeL_ = confirm.warning;
  confirmPasswordTextField_->isSecureTextEntry = true;

  goButton_ = std::make_shared<kit::Button>();
  // A 48-tall button 100 below the last row's top, with fully rounded ends from the 24 radius.
  goButton_->setFrame({kSignUpVCRowLeft, top + 3 * kSignUpVCRowPitch + 100, kSignUpVCRowWidth, 48});
  goButton_->accessibilityIdentifier = kGoButtonIdentifier;
  goButton_->layer().cornerRadius = 24;
  goButton_->layer().borderWidth = 1;
  root->addSubview(goButton_);
}

// Each row is a field 265 wide, which leaves 30 at the right for the spinner or padlock, a 1-point
// grey line under the full 295 width, and an 18-tall red warning 4 below that line. All three go
// straight into view(), so setView must already have run.
SignUpVC::Row SignUpVC::addRow(double top,
                               const char* fieldIdentifier,
                               const char* warningIdentifier,
                               const std::string& placeholder) {
  Row row;
  row.field = std::make_shared<kit::TextField>(
      kit::Rect{kSignUpVCRowLeft, top, kSignUpVCRowWidth - 30, kSignUpVCFieldHeight});
  row.field->setPlaceholder(placeholder);
  row.field->accessibilityIdentifier = fieldIdentifier;
  row.separator = std::make_shared<kit::View>(
      kit::Rect{kSignUpVCRowLeft, top + kSignUpVCFieldHeight, kSignUpVCRowWidth, 1});
  row.separator->setBackgroundColor(kit::Color::gray());
  row.warning = std::make_shared<kit::Label>();
  row.warning->setFrame({kSignUpVCRowLeft, top + kSignUpVCFieldHeight + 4, kSignUpVCRowWidth, 18});
  row.warning->setFont(kit::Font::systemFont(12));
  row.warning->setTextColor(kWarningRed);
  row.warning->accessibilityIdentifier = warningIdentifier;
  view()->addSubview(row.field);
  view()->addSubview(row.separator);
  view()->addSubview(row.warning);
  return row;
}

std::shared_ptr<kit::ActivityIndicatorView> SignUpVC::addIndicator(const Row& row,
                                                                   const char* identifier) {
  // x 40 + 295 − 22 = 313, and 10 below the field's top, centre the 20-point spinner in the
  // 40-tall field; it hides itself whenever it is stopped.
  auto indicator = std::make_shared<kit::ActivityIndicatorView>();
  const auto frame = row.field->frame();
  indicator->setFrame({kSignUpVCRowLeft + kSignUpVCRowWidth - 22, frame.origin.y + 10, 20, 20});
  indicator->setHidesWhenStopped(true);
  indicator->accessibilityIdentifier = identifier;
  view()->addSubview(indicator);
  return indicator;
}

void SignUpVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  const auto self = sharedAs<SignUpVC>();
  // The look-up answers for username and email come back to this screen through these delegates.
  AuthenticationService::usernameCheckDelegate = self;
  AuthenticationService::emailCheckDelegate = self;

  messageRed = usernameWarningMessageLabeL_->textColor();
  signUpTitleLabel_->setTextColor(accentColor);

  // Social sign-ups ask only for a username. The given address is filled in, and the password rows
  // stay in the view but at alpha 0, with the padlock hidden; validateForm ignores them.
  if (isSocial()) {
    if (email && !email->empty())
      emailTextField_->setText(*email);
    passwordIconView_->setHidden(true);
    for (const auto& hidden : std::initializer_list<std::shared_ptr<kit::View>>{
             passwordSeparator_, passwordTextField_, confirmPasswordSeparator_,
             confirmPasswordTextField_})
      hidden->setAlpha(0);
    signUpTitleLabel_->setText(styleTitle(signUpStyle));
  }

  AccountForms::styleDoneButton(*goButton_);
  goButton_->addTarget(self, &SignUpVC::goButtonTapped, kit::ControlEvent::touchUpInside);
  // The cross is found by its identifier; if it is missing, no target is added.
  if (const auto close = closeButton())
    close->addTarget(self, &SignUpVC::closeButtonTapped, kit::ControlEvent::touchUpInside);

  for (const auto& field :
       {emailTextField_, usernameTextField_, passwordTextField_, confirmPasswordTextField_}) {
    // All four rows share one delegate and one editingChanged handler, which tell them apart by
    // address.
    field->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
    field->addTarget(self, &SignUpVC::textFieldDidChangeEditing, kit::ControlEvent::editingChanged);
  }
  // For social styles the username row is the last visible one, so its return key reads done and
  // sends the form.
  if (isSocial())
    usernameTextField_->returnKeyType = kit::ReturnKeyType::done;

  auto& center = kit::NotificationCenter::defaultCenter();
  // The observers call back into this controller, and the handlers ignore notifications while the
  // view is not in a window.
  keyboardShowObserver_ = center.addObserver(
      kit::Keyboard::willShowNotification, nullptr,
      [this](const kit::Notification& notification) { keyboardWillShow(notification); });
  keyboardHideObserver_ = center.addObserver(
      kit::Keyboard::willHideNotification, nullptr,
      [this](const kit::Notification& notification) { keyboardWillHide(notification); });
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(self, &SignUpVC::viewTapped);
  // Taps still reach the fields and buttons; the recognizer only ends editing as well.
  tap->cancelsTouchesInView = false;
  view()->addGestureRecognizer(tap);

  // Warnings start invisible and are faded in by the editing and look-up handlers.
  for (const auto& warning : {emailWarningMessageLabeL_, usernameWarningMessageLabeL_,
                              passwordWarningMessageLabeL_, confirmPasswordWarningMessageLabeL_})
    warning->setAlpha(0);
}

// Runs on every appearance, since the same instance is shown again each time the sign-in form
// opens it.
void SignUpVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  placeTopOfForm();
}

// The sign-in form opens this form as a sheet, the landing screen over the whole window; either
// way its cross and its heading stand where every form's do, and the rows below the heading keep
// their distance from it.
void SignUpVC::placeTopOfForm() {
  // shift is how far the heading must move to reach FormHeading's frame for this presentation. If
  // it sits at 60 and should be at 100, every other subview moves down 40, which keeps the rows'
  // spacing, and a second call with the same presentation moves nothing.
  const bool inSheet = BarControls::showsAsSheet(*this);
  const auto close = closeButton();
  const double shift = FormHeading::frame(inSheet, kSignUpVCRowLeft, kSignUpVCRowWidth).minY() -
                       signUpTitleLabel_->frame().minY();
  for (const auto& sub : view()->subviews()) {
    // The cross is skipped here and given its own frame below.
    if (sub == close)
      continue;
    kit::Rect frame = sub->frame();
    frame.origin.y += shift;
    sub->setFrame(frame);
  }
  if (close)
    close->setFrame(BarControls::formControlFrame(inSheet));
}

void SignUpVC::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  // The sign-in form keeps this screen between openings; a password must not outlive them.
  if (!presentedViewController()) {
    passwordTextField_->setText("");
    confirmPasswordTextField_->setText("");
    passwordWarningMessageLabeL_->setAlpha(0);
    confirmPasswordWarningMessageLabeL_->setAlpha(0);
    // With the passwords gone the go button is checked again; for email sign-ups this disables it.
    updateGoButton();
  }
}

// --- Validation ---

SignUpVC::ValidationResult SignUpVC::validate(InputField field) const {
  // Gives the field's message, or none, and whether that message may show under the row. An empty
  // field reports a message that only blocks sending, while a malformed address, a short password
  // or a non-empty wrong confirmation also earns an inline warning.
  switch (field) {
    case InputField::email: {
      const auto text = kit::Text::trimmingWhitespacesAndNewlines(emailTextField_->text());
      if (text.empty())
        return {kEmptyEmailText, false};
      if (!kelbrin::Util::isValidEmail(text))
        return {kInvalidEmailText, true};
      return {std::nullopt, false};
    }
    case InputField::username:
      if (kit::Text::trimmingWhitespacesAndNewlines(usernameTextField_->text()).empty())
        return {kEmptyUsernameText, false};
      return {std::nullopt, false};
    case InputField::password: {
      // The password is taken untrimmed, so spaces count toward its length, which is measured in
      // characters.
      const auto& text = passwordTextField_->text();
      if (text.empty())
        return {kEmptyPasswordText, false};
      if (kit::Text::characterCount(text) < kPasswordMinLength)
        return {kShortPasswordText, true};
      return {std::nullopt, false};
    }
    case InputField::confirmPassword: {
      const auto& confirmation = confirmPasswordTextField_->text();
      if (confirmation != passwordTextField_->text())
        return {kPasswordMismatchText, !confirmation.empty()};
      return {std::nullopt, false};
    }
  }
  // Reached only by a value outside the four fields.
  return {std::nullopt, false};
}

std::optional<std::string> SignUpVC::validateForm() const {
  // Social forms check the username alone; email forms stop at the first failing field, in row
  // order.
  if (isSocial()) {
    if (auto message = validate(InputField::username).first)
      return message;
  } else {
    for (auto field : {InputField::email, InputField::username, InputField::password,
                       InputField::confirmPassword})
      if (auto message = validate(field).first)
        return message;
  }
  // A taken address is named before a taken username, and an unknown answer blocks nothing.
  if (emailAvailbility == Availability::unavailable)
    return kEmailTakenText;
  if (usernameAvailability == Availability::unavailable)
    return kUsernameTakenText;
  return std::nullopt;
}

void SignUpVC::updateGoButton() {
  // Enabled exactly when validateForm finds nothing to report.
  goButton_->setEnabled(!validateForm());
}

// --- Editing ---

kit::View* SignUpVC::separatorOf(const kit::TextField* field) const {
  // A null field, or one not on the form, gives null, which moveSeparatorHighlight then receives.
  if (field == emailTextField_.get())
    return emailSeparator_.get();
  if (field == usernameTextField_.get())
    return usernameSeparator_.get();
  if (field == passwordTextField_.get())
    return passwordSeparator_.get();
  if (field == confirmPasswordTextField_.get())
    return confirmPasswordSeparator_.get();
  return nullptr;
}

kit::Label* SignUpVC::warningOf(const kit::TextField* field) const {
  // Only the password rows use this; the email and username warnings are set by their own branches
  // and by the look-up answers.
  if (field == passwordTextField_.get())
    return passwordWarningMessageLabeL_.get();
  if (field == confirmPasswordTextField_.get())
    return confirmPasswordWarningMessageLabeL_.get();
  return nullptr;
}

std::optional<SignUpVC::InputField> SignUpVC::inputFieldOf(const kit::TextField& field) const {
  if (&field == emailTextField_.get())
    return InputField::email;
  if (&field == usernameTextField_.get())
    return InputField::username;
  if (&field == passwordTextField_.get())
    return InputField::password;
  if (&field == confirmPasswordTextField_.get())
    return InputField::confirmPassword;
  return std::nullopt;
}

// The lit line moves from the previous field's row to the new one's, and null leaves none lit.
void SignUpVC::setSelectedTextField(std::shared_ptr<kit::TextField> field) {
  AccountForms::moveSeparatorHighlight(separatorOf(selectedTextField_.get()),
                                       separatorOf(field.get()));
  selectedTextField_ = std::move(field);
}

void SignUpVC::textFieldDidBeginEditing(kit::TextField& field) {
  setSelectedTextField(field.sharedAs<kit::TextField>());
}

void SignUpVC::textFieldDidChangeEditing(kit::TextField& field) {
  // Any edit of the address hides its warning. A look-up starts only once the text is a valid
  // address, and its spinner runs until didCheckEmail.
  if (&field == emailTextField_.get()) {
    emailWarningMessageLabeL_->setAlpha(0);
    const auto address = kit::Text::trimmingWhitespacesAndNewlines(field.text());
    if (kelbrin::Util::isValidEmail(address)) {
      emailCheckIndicator_->startAnimating();
      // One look-up per keystroke; didCheckEmail drops answers for text that has since changed.
      AuthenticationService::checkEmailExistence(address);
    }
  } else if (&field == usernameTextField_.get()) {
    const auto name = kit::Text::trimmingWhitespacesAndNewlines(field.text());
    // An emptied username hides its warning and starts no look-up.
    if (!name.empty()) {
      usernameCheckIndicator_->startAnimating();
      AuthenticationService::checkUsernameExistence(name);
    } else {
      usernameWarningMessageLabeL_->setAlpha(0);
    }
  } else if (auto* warning = warningOf(&field)) {
    const auto result = validate(*inputFieldOf(field));
    if (!(result.first && result.second))
      warning->setAlpha(0);
  }
  updateGoButton();
}

void SignUpVC::textFieldDidEndEditing(kit::TextField& field) {
  // A whitespace-only address is emptied, so validate reports it as empty and no warning shows.
  if (&field == emailTextField_.get()) {
    if (kit::Text::trimmingWhitespacesAndNewlines(field.text()).empty())
      field.setText("");
    const auto result = validate(InputField::email);
    if (result.first && result.second) {
      emailWarningMessageLabeL_->setTextColor(messageRed);
      emailWarningMessageLabeL_->setText(*result.first);
      emailWarningMessageLabeL_->setAlpha(1);
    }
  } else if (&field == usernameTextField_.get()) {
    // A username warning with no text is hidden, and one holding an availability message stays.
    if (kit::Text::trimmingWhitespacesAndNewlines(usernameWarningMessageLabeL_->text()).empty())
      usernameWarningMessageLabeL_->setAlpha(0);
    // A banner raised by a refused keystroke goes away when the username field's editing ends.
    if (banner)
      banner->dismiss();
  } else if (auto* warning = warningOf(&field)) {
    const auto result = validate(*inputFieldOf(field));
    if (result.first && result.second) {
      warning->setText(*result.first);
      warning->setAlpha(1);
    }
  }
  setSelectedTextField(nullptr);
  updateGoButton();
}

// Return moves from email to username to password to confirmation. The last visible row signs up
// only when the form passes, and otherwise just closes the keyboard.
bool SignUpVC::textFieldShouldReturn(kit::TextField& field) {
  if (&field == emailTextField_.get()) {
    usernameTextField_->becomeFirstResponder();
  } else if (&field == usernameTextField_.get()) {
    if (!isSocial())
      passwordTextField_->becomeFirstResponder();
    else if (!validateForm())
      signUp();
    else
      field.resignFirstResponder();
  } else if (&field == passwordTextField_.get()) {
    confirmPasswordTextField_->becomeFirstResponder();
  } else if (&field == confirmPasswordTextField_.get()) {
    if (!validateForm())
      signUp();
    else
      field.resignFirstResponder();
  }
  return false;
}

// Shakes the username field and shows the message in a red banner.
void SignUpVC::refuseUsernameChange(const char* message) {
  kelbrin::UIUtil::shake(*usernameTextField_, kSignUpVCShakiness);
  showBanner(std::nullopt, message, messageRed, kit::Color::white(), kBannerFontSize);
}

bool SignUpVC::textFieldShouldChangeCharacters(kit::TextField& field,
                                               kit::TextRange range,
                                               const std::string& replacementString) {
  // Only the username field is filtered.
  if (&field != usernameTextField_.get())
    return true;
  // Input is lower-cased before the character check, so capitals are accepted and turned into
  // small letters: typing A checks and inserts a.
  const std::string lowered = kit::Text::lowercased(replacementString);
  if (!kelbrin::Util::check(lowered, kUsernameCharacters)) {
    refuseUsernameChange(kUsernameCharactersText);
    return false;
  }
  // The length is the field's UTF-16 count after the replacement, compared with
  // kUsernameMaxLength.
  if (kit::Utf16::characterCountReplacing(field.text(), range, lowered) > kUsernameMaxLength) {
    refuseUsernameChange(kUsernameLengthText);
    return false;
  }
  // Already lower case, so the field makes the edit itself.
  if (lowered == replacementString)
    return true;
  // Lower-cased by hand: the field reports no edit for it, so neither a look-up nor the button
  // follows this keystroke.
  AccountForms::replaceTyped(field, range, lowered);
  return false;
}

// Shows at most one banner: while one is up, further requests are dropped. A missing title becomes
// empty text.
void SignUpVC::showBanner(std::optional<std::string> title,
                          std::optional<std::string> subtitle,
                          kit::Color backgroundColor,
                          kit::Color textColor,
                          double fontSize) {
  if (banner)
    return;
  auto made =
      std::make_shared<kit::Banner>(title.value_or(""), std::move(subtitle), backgroundColor);
  made->detailLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", fontSize));
  made->setTextColor(textColor);
  // Clearing banner on dismissal lets the next request show.
  made->onDismiss = replies_.wrap([this] { banner.reset(); });
  banner = made;
  made->show(view(), kBannerDuration);
}

void SignUpVC::viewTapped(kit::TapGestureRecognizer& recognizer) {
  // Only a completed tap ends editing.
  if (recognizer.state() == kit::GestureRecognizer::State::ended)
    view()->endEditing(true);
}

// --- Look-ups ---

void SignUpVC::didCheckUsername(const std::string& username, Availability availability) {
  // An answer for a username other than the one now in the field is dropped, but the spinner stops
  // and the button is checked again either way.
  if (kit::Text::trimmingWhitespacesAndNewlines(usernameTextField_->text()) == username) {
    usernameAvailability = availability;
    switch (availability) {
      case Availability::unavailable:
        usernameWarningMessageLabeL_->setText(kUsernameUnavailableText);
        usernameWarningMessageLabeL_->setTextColor(messageRed);
        usernameWarningMessageLabeL_->setAlpha(1);
        break;
      case Availability::available:
        usernameWarningMessageLabeL_->setText(kUsernameAvailableText);
        usernameWarningMessageLabeL_->setTextColor(messageGreen);
        usernameWarningMessageLabeL_->setAlpha(1);
        break;
      case Availability::unknown:
        usernameWarningMessageLabeL_->setAlpha(0);
        break;
    }
  }
  usernameCheckIndicator_->stopAnimating();
  updateGoButton();
  kelbrin::Log::log(username + " is: " + std::string(rawValue(availability)), std::nullopt,
                    "username-check");
}

void SignUpVC::didCheckEmail(const std::string& address, Availability availability) {
  // Same rule as for usernames: only an answer for the current address is kept, and an available
  // or unknown address hides the warning.
  if (kit::Text::trimmingWhitespacesAndNewlines(emailTextField_->text()) == address) {
    emailAvailbility = availability;
    if (availability == Availability::unavailable) {
      emailWarningMessageLabeL_->setText(kEmailRegisteredText);
      emailWarningMessageLabeL_->setTextColor(messageRed);
      emailWarningMessageLabeL_->setAlpha(1);
    } else {
      emailWarningMessageLabeL_->setAlpha(0);
    }
  }
  emailCheckIndicator_->stopAnimating();
  updateGoButton();
}

// --- Sending ---

void SignUpVC::goButtonTapped(kit::Button&) {
  signUp();
}

void SignUpVC::signUp() {
  // Ending editing first runs textFieldDidEndEditing, which tidies the address and shows warnings
  // before the values are read.
  view()->endEditing(true);
  std::map<std::string, std::string> parameters;
  parameters["username"] = kit::Text::trimmingWhitespacesAndNewlines(usernameTextField_->text());
  const auto address = kit::Text::trimmingWhitespacesAndNewlines(emailTextField_->text());
  if (!isSocial()) {
    // Email sign-ups send both passwords exactly as typed, untrimmed.
    parameters["password"] = passwordTextField_->text();
    parameters["confirm_password"] = confirmPasswordTextField_->text();
    parameters["email"] = address;
  } else {
    // Picks the ID member and its key for the style; an unset ID sends no key.
    const std::optional<std::string>* id = nullptr;
    const char* key = nullptr;
    switch (signUpStyle) {
      case SignUpStyle::facebook:
        id = &facebookID, key = "facebook_id";
        break;
      case SignUpStyle::google:
        id = &googleID, key = "gmail_id";
        break;
      case SignUpStyle::apple:
        id = &appleID, key = "apple_id";
        break;
      case SignUpStyle::email:
        break;
    }
    if (id && *id)
      parameters[key] = **id;
    // identityToken is sent whenever it is set, for any social style.
    if (identityToken)
      parameters["id_token"] = *identityToken;
    // A social sign-up with no address sends kPlaceholderEmail instead.
    parameters["email"] = address.empty() ? kPlaceholderEmail : address;
  }
  if (profileImageURL)
    parameters["profile_pic"] = *profileImageURL;

  // Validation runs after the parameters are built, and a failure shows its message in an alert
  // instead of sending.
  if (auto message = validateForm()) {
    kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, *message, this);
    return;
  }
  // One sign-up at a time: the go button and the keyboard's return send nothing while one is on
  // its way.
  auto mark = InFlight::begin("sign-up");
  // While a sign-up is already on its way, this call returns with no progress and no request.
  if (!mark)
    return;
  UIUtil::showProgress(view());
  // onScreen holds the work done on the reply; the service's callback below forwards to it after
  // ending the mark and hiding the progress.
  auto onScreen = replies_.wrap([this](std::optional<std::string> message, bool success,
                                       const std::optional<nlohmann::json>& record) {
    // A lost connection brings no message, a refusal may bring a blank one: the form's own text.
    const std::string text = kelbrin::AlertStore::messageOr(message, kFailureText);
    if (!success) {
      kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, text, this);
      return;
    }
    // A success whose record yields no user gets the same alert as a failure, plus a logged error.
    auto user = userFromSignInReply(record);
    if (!user) {
      kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, text, this);
      kelbrin::Log::log("user id is nil...", kelbrin::Log::Level::error, "signUp()");
      return;
    }
    // The reply's address, or none when it gave none.
    const auto object = record.value_or(nlohmann::json::object());
    const auto replyEmail = object.find("email");
    user->email = replyEmail != object.end() && replyEmail->is_string()
                      ? std::optional(replyEmail->get<std::string>())
                      : std::nullopt;
    // The name and picture come from what this screen was made with, not from the reply.
    user->fullName = fullName;
    user->profileImageURL = profileImageURL;
    // Signed in first: SignUpExtraInfoVC, presented next, sends nothing and goes to the intro page
    // when there is no currentUser.
    signInAs(user);
    // Full screen: the form stays under it unseen, so its own Close does not show above.
    auto extras = std::make_shared<SignUpExtraInfoVC>();
    extras->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
    present(std::move(extras), true);
  });
  AuthenticationService::signUpWith(
      parameters, [onScreen, mark](auto, std::optional<std::string> message, bool success,
                                   std::optional<nlohmann::json> record) {
        // Runs whatever the outcome, so the next sign-up can start and the progress goes away.
        mark->end();
        UIUtil::hideProgress();
        onScreen(message, success, record);
      });
}

// Closing dismisses any banner, closes the keyboard and signs out of social accounts before
// dismissing the form.
void SignUpVC::closeButtonTapped(kit::Button&) {
  if (banner)
    banner->dismiss();
  view()->endEditing(true);
  AuthenticationService::signOutOfSocialAccounts();
  dismiss(true);
}

// Finds the cross among the root view's subviews by its identifier, or returns null if none
// matches.
std::shared_ptr<kit::Button> SignUpVC::closeButton() {
  for (const auto& sub : view()->subviews())
    if (sub->accessibilityIdentifier == kCloseButtonIdentifier)
      return std::static_pointer_cast<kit::Button>(sub);
  return nullptr;
}

// --- Keyboard ---

void SignUpVC::keyboardWillShow(const kit::Notification& notification) {
  // The kept screen still hears keyboard notifications while off screen, and those are ignored.
  if (!isViewLoaded() || !view()->window()) {
    kelbrin::Log::log("view is not visible", kelbrin::Log::Level::trace, "keyboardWillShow(_:)");
    return;
  }
  // With no field selected, the view is not moved.
  if (!selectedTextField_)
    return;
  // In the sign-in form's sheet the last fields would lift Close out of the window.
  kelbrin::KeyboardAvoidance::moveViewForKeyboard(*view(), selectedTextField_.get(), notification,
                                                  kKeyboardOffset, kKeyboardDuration,
                                                  closeButton().get());
}

// An offset of 0 moves the view back to where it was.
void SignUpVC::keyboardWillHide(const kit::Notification& notification) {
  if (!isViewLoaded() || !view()->window()) {
    kelbrin::Log::log("view is not visible", kelbrin::Log::Level::trace, "keyboardWillHide(_:)");
    return;
  }
  // The field that was edited has usually let go of the selection by now; the view goes back
  // all the same.
  kelbrin::KeyboardAvoidance::moveViewForKeyboard(*view(), selectedTextField_.get(), notification,
                                                  0, kKeyboardDuration);
}

}  // namespace tavlin
