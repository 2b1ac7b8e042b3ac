/*
 * Builds the sign-in form in code. loadView assembles the views in setUp steps with fixed frames,
 * viewDidLoad applies the accent colours, delegates and gestures, and viewDidLayoutSubviews places
 * the links above the bottom strip. validationMessage drives both the DONE button's enabled state
 * and the alert shown on signIn. signIn sends the trimmed identifier to AuthenticationService and
 * routes the reply back through replies_. The sign-up and reset-password screens are created on
 * first use, kept in cached pointers and presented again later. The social buttons hand this
 * screen to SocialSignIn.
 */
#include "src/accounts/LoginVC.hpp"

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "src/accounts/AccountForms.hpp"
#include "src/accounts/ResetPasswordVC.hpp"
#include "src/accounts/SignInCaches.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "src/accounts/SignedInUser.hpp"
#include "src/accounts/SocialSignIn.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/User.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/FormHeading.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/shell/WebDisplayVC.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// Fixed layout in points. The fields and buttons start at x 40 and span 295, so they end at x 335.
constexpr double kFieldLeft = 40;
constexpr double kFieldWidth = 295;
constexpr double kRowHeight = 44;
constexpr double kLoginFieldHeight = 40;
constexpr double kLoginButtonHeight = 48;
constexpr double kSocialGap = 10;
constexpr double kLinkHeight = 30;
constexpr double kLinkFontSize = 13;
constexpr double kLoginLinkGap = 12;
constexpr double kLoginTitleFontSize = 34;
constexpr double kLoginTrademarkFontSize = 13;
constexpr double kLoginSignUpFontSize = 17;
constexpr double kLoginShadowHeight = 4.0;

// Used for the identifier. The password is compared untrimmed in validationMessage.
std::string trimmed(const std::string& text) {
  return kit::Text::trimmingWhitespacesAndNewlines(text);
}

}  // namespace

// The layout: title, the two fields over their separators, DONE, the hidden explore button, the
// forgotten-password, Facebook, Google and Apple buttons, the terms and privacy links and, along
// the bottom, the sign-up strip with its tappable line.
void LoginVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
  setUpMenuButton();
  setUpTitle();
  setUpFields();
  setUpFormButtons();
  setUpSocialButtons();
  setUpLinks();
  setUpSignUpStrip();
}

void LoginVC::setUpMenuButton() {
  // Each control target is given the shared pointer to this controller.
  const auto self = sharedAs<LoginVC>();
  kit::View& root = *view();
  // Where every form shows its top-left control.
  menuButton_ =
      addButton(kBackButtonIdentifier, "Back", BarControls::formControlFrame(false), root);
  BarControls::showBack(*menuButton_);
  menuButton_->addTarget(self, &LoginVC::menuButtonTapped, kit::ControlEvent::touchUpInside);
}

// The app's name with its trademark sign at its top right.
void LoginVC::setUpTitle() {
  kit::View& root = *view();
  tavlinTitleLabel_ = std::make_shared<kit::Label>();
  tavlinTitleLabel_->accessibilityIdentifier = kTitleIdentifier;
  tavlinTitleLabel_->setText(kTitleText);
  tavlinTitleLabel_->setFont(kit::Font::boldSystemFont(kLoginTitleFontSize));
  tavlinTitleLabel_->sizeToFit();
  const kit::Size titleSize = tavlinTitleLabel_->frame().size;
  // The app's name stands in its own larger face on the line of every form's heading.
  tavlinTitleLabel_->setFrame(FormHeading::frame(
      false, (root.bounds().size.width - titleSize.width) / 2, titleSize.width, titleSize.height));
  root.addSubview(tavlinTitleLabel_);
  const kit::Rect title = tavlinTitleLabel_->frame();
  trademarkLabel_ = std::make_shared<kit::Label>();
  trademarkLabel_->accessibilityIdentifier = kTrademarkIdentifier;
  trademarkLabel_->setText(kTrademarkText);
  trademarkLabel_->setFont(kit::Font::systemFont(kLoginTrademarkFontSize));
  // The sign sits 2 points right of the title's right edge and 2 points below its top, in a fixed
  // 24 by 16 box.
  trademarkLabel_->setFrame({title.maxX() + 2, title.minY() + 2, 24, 16});
  root.addSubview(trademarkLabel_);
}

// The two fields, each over its separator.
void LoginVC::setUpFields() {
  // The fields sit at y 210 and 270, each 40 tall. Their separators therefore lie directly under
  // them at y 250 and 310, with DONE following at 345.
  emailTextField_ = addField(kEmailFieldIdentifier, "Username or email",
                             {kFieldLeft, 210, kFieldWidth, kLoginFieldHeight});
  emailTextField_->keyboardType = kit::KeyboardType::emailAddress;
  emailSeparator_ = addSeparator(kEmailSeparatorIdentifier,
                                 {kFieldLeft, 210 + kLoginFieldHeight, kFieldWidth, 1});
  passwordTextField_ = addField(kPasswordFieldIdentifier, "Password",
                                {kFieldLeft, 270, kFieldWidth, kLoginFieldHeight});
  passwordTextField_->isSecureTextEntry = true;
  passwordSeparator_ = addSeparator(kPasswordSeparatorIdentifier,
                                    {kFieldLeft, 270 + kLoginFieldHeight, kFieldWidth, 1});
}

// DONE, the forgotten-password button and the hidden explore button.
void LoginVC::setUpFormButtons() {
  const auto self = sharedAs<LoginVC>();
  kit::View& root = *view();
  goButton_ = addButton(kGoButtonIdentifier, "DONE",
                        {kFieldLeft, 345, kFieldWidth, kLoginButtonHeight}, root);
  // The half-height radius makes the 48-tall button a pill.
  goButton_->layer().cornerRadius = kLoginButtonHeight / 2;
  goButton_->layer().borderWidth = 1;
  goButton_->addTarget(self, &LoginVC::goButtonTapped, kit::ControlEvent::touchUpInside);
  forgetPasswordButton_ = addButton(kForgetPasswordIdentifier, "Forgot password?",
                                    {kFieldLeft, 405, kFieldWidth, kRowHeight}, root);
  forgetPasswordButton_->addTarget(self, &LoginVC::forgetPasswordTapped,
                                   kit::ControlEvent::touchUpInside);
  exploreButton_ = addButton(kExploreButtonIdentifier, "Explore",
                             {kFieldLeft, 530, kFieldWidth, kRowHeight}, root);
  exploreButton_->addTarget(self, &LoginVC::exploreButtonTapped, kit::ControlEvent::touchUpInside);
}

// Facebook, Google and Apple side by side.
void LoginVC::setUpSocialButtons() {
  const auto self = sharedAs<LoginVC>();
  kit::View& root = *view();
  // Three buttons and two gaps fill the field width: (295 − 20) / 3 ≈ 91.67. That puts them at x
  // 40, about 141.67 and about 243.33.
  const double socialWidth = (kFieldWidth - 2 * kSocialGap) / 3;
  const double socialTop = 470;
  facebookLoginButton_ = addButton(kFacebookIdentifier, "Facebook",
                                   {kFieldLeft, socialTop, socialWidth, kRowHeight}, root);
  facebookLoginButton_->addTarget(self, &LoginVC::facebookLoginButtonTapped,
                                  kit::ControlEvent::touchUpInside);
  googleLoginButton_ =
      addButton(kGoogleIdentifier, "Google",
                {kFieldLeft + socialWidth + kSocialGap, socialTop, socialWidth, kRowHeight}, root);
  googleLoginButton_->addTarget(self, &LoginVC::googleLoginButtonTapped,
                                kit::ControlEvent::touchUpInside);
  appleLoginButton_ = addButton(
      kAppleIdentifier, "Apple",
      {kFieldLeft + 2 * (socialWidth + kSocialGap), socialTop, socialWidth, kRowHeight}, root);
  appleLoginButton_->addTarget(self, &LoginVC::appleLoginButtonTapped,
                               kit::ControlEvent::touchUpInside);
  for (const auto& social : {facebookLoginButton_, googleLoginButton_, appleLoginButton_}) {
    social->layer().cornerRadius = kRowHeight / 2;
    social->layer().borderWidth = 1;
  }
  // Hidden in the layout until the screen has loaded.
  appleLoginButton_->setHidden(true);
}

// The terms and privacy links (placed above the sign-up strip when laid out).
void LoginVC::setUpLinks() {
  const auto self = sharedAs<LoginVC>();
  kit::View& root = *view();
  // Two links share the width around one gap: (295 − 10) / 2 = 142.5, so Privacy starts at x
  // 192.5. Their y of 0 is replaced in viewDidLayoutSubviews.
  const double linkWidth = (kFieldWidth - kSocialGap) / 2;
  termsButton_ =
      addButton(kTermsIdentifier, "Terms of Use", {kFieldLeft, 0, linkWidth, kLinkHeight}, root);
  termsButton_->addTarget(self, &LoginVC::termOfUseButtonTapped, kit::ControlEvent::touchUpInside);
  privacyButton_ =
      addButton(kPrivacyIdentifier, "Privacy Policy",
                {kFieldLeft + linkWidth + kSocialGap, 0, linkWidth, kLinkHeight}, root);
  privacyButton_->addTarget(self, &LoginVC::privacyButtonTapped, kit::ControlEvent::touchUpInside);
  for (const auto& link : {termsButton_, privacyButton_}) {
    link->titleLabel()->setFont(kit::Font::systemFont(kLinkFontSize));
    link->setTitleColor(kit::Color::gray(), kit::ControlState::normal);
  }
}

// Along the bottom, the sign-up strip with its tappable line.
void LoginVC::setUpSignUpStrip() {
  const auto root = view();
  // The initial frame puts the strip at the bottom. The constraints that follow keep it pinned
  // there and full width.
  signUpContainer_ =
      std::make_shared<kit::View>(kit::Rect{0, root->bounds().size.height - kSignUpSectionHeight,
                                            root->bounds().size.width, kSignUpSectionHeight});
  signUpContainer_->accessibilityIdentifier = kSignUpContainerIdentifier;
  root->addSubview(signUpContainer_);
  kit::LayoutConstraint::make(signUpContainer_, kit::LayoutAttribute::bottom, root,
                              kit::LayoutAttribute::bottom, 1, 0)
      ->setActive(true);
  kit::LayoutConstraint::make(signUpContainer_, kit::LayoutAttribute::leading, root,
                              kit::LayoutAttribute::leading, 1, 0)
      ->setActive(true);
  kit::LayoutConstraint::make(signUpContainer_, kit::LayoutAttribute::trailing, root,
                              kit::LayoutAttribute::trailing, 1, 0)
      ->setActive(true);
  // Kept so that viewDidLoad can add the bottom safe-area inset to the strip's height.
  signUpSectionHeightConstr_ =
      kit::LayoutConstraint::make(signUpContainer_, kit::LayoutAttribute::height, nullptr,
                                  kit::LayoutAttribute::notAnAttribute, 1, kSignUpSectionHeight);
  signUpSectionHeightConstr_->setActive(true);
  // The line keeps to the strip's top, above the home indicator's area that the strip grows by.
  signUpLabel_ = std::make_shared<kit::Label>();
  // Only the width is flexible. The line keeps the base section height at the strip's top as the
  // strip grows.
  signUpLabel_->setFrame({0, 0, signUpContainer_->bounds().size.width, kSignUpSectionHeight});
  signUpLabel_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth);
  signUpLabel_->setText("New here? Sign up");
  signUpLabel_->setFont(kit::Font::boldSystemFont(kLoginSignUpFontSize));
  signUpLabel_->setTextAlignment(kit::TextAlignment::center);
  signUpLabel_->setTextColor(kit::Color::white());
  signUpLabel_->accessibilityIdentifier = kSignUpLabelIdentifier;
  signUpContainer_->addSubview(signUpLabel_);
}

std::shared_ptr<kit::Button> LoginVC::addButton(const char* identifier,
                                                const std::string& title,
                                                kit::Rect frame,
                                                kit::View& parent) {
  auto button = std::make_shared<kit::Button>();
  button->setFrame(frame);
  button->setTitle(title, kit::ControlState::normal);
  button->setTitleColor(kit::Color::black(), kit::ControlState::normal);
  button->accessibilityIdentifier = identifier;
  // Buttons go into the given parent, while addField and addSeparator always add to the root view.
  // All of them therefore need setView to have run first.
  parent.addSubview(button);
  return button;
}

std::shared_ptr<kit::TextField> LoginVC::addField(const char* identifier,
                                                  const std::string& placeholder,
                                                  kit::Rect frame) {
  auto field = std::make_shared<kit::TextField>();
  field->setFrame(frame);
  field->setPlaceholder(placeholder);
  field->accessibilityIdentifier = identifier;
  view()->addSubview(field);
  return field;
}

std::shared_ptr<kit::View> LoginVC::addSeparator(const char* identifier, kit::Rect frame) {
  auto line = std::make_shared<kit::View>(frame);
  line->accessibilityIdentifier = identifier;
  line->setBackgroundColor(kit::Color::gray());
  view()->addSubview(line);
  return line;
}

void LoginVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  const auto self = sharedAs<LoginVC>();
  // Undoes the hiding applied in setUpSocialButtons.
  appleLoginButton_->setHidden(false);
  // Adds the inset to the height set in setUpSignUpStrip. For example, an inset of 34 makes the
  // strip kSignUpSectionHeight + 34 tall.
  signUpSectionHeightConstr_->setConstant(signUpSectionHeightConstr_->constant() +
                                          bottomSafeAreaInset);
  tavlinTitleLabel_->setTextColor(accentColor);
  trademarkLabel_->setTextColor(accentColor);
  signUpContainer_->setBackgroundColor(accentColor);
  forgetPasswordButton_->setTitleColor(accentColor, kit::ControlState::normal);
  exploreButton_->setTitleColor(accentColor, kit::ControlState::normal);
  // Kept in the form but neither seen nor touchable.
  exploreButton_->setAlpha(0);
  // DONE starts disabled here and is re-evaluated on every edit and when editing ends.
  AccountForms::styleDoneButton(*goButton_);
  auto viewTap = std::make_shared<kit::TapGestureRecognizer>();
  viewTap->addTarget(self, &LoginVC::viewTapped);
  viewTap->cancelsTouchesInView = false;  // the buttons still get their taps
  view()->addGestureRecognizer(viewTap);
  for (const auto& field : {emailTextField_, passwordTextField_}) {
    // Both fields report their begin, end and return events to this screen, which drive the
    // separator highlight and the checks.
    field->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
    field->addTarget(self, &LoginVC::textFieldDidChangeEditing, kit::ControlEvent::editingChanged);
  }
  kelbrin::UIUtil::addShadowTo(*signUpContainer_, std::nullopt, kelbrin::ShadowPosition::top,
                               UIUtil::screenSide(), kLoginShadowHeight, kit::Color::black());
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(self, &LoginVC::signUpLabelTapped);
  signUpLabel_->addGestureRecognizer(tap);
  signUpLabel_->setUserInteractionEnabled(true);
}

void LoginVC::viewDidLayoutSubviews() {
  // The terms and privacy links sit just above the sign-up strip, however tall it grew.
  const double top = signUpContainer_->frame().minY() - kLoginLinkGap - kLinkHeight;
  for (const auto& link : {termsButton_, privacyButton_}) {
    auto frame = link->frame();
    frame.origin.y = top;
    link->setFrame(frame);
  }
}

std::optional<std::string> LoginVC::validationMessage() const {
  // An identifier of only whitespace counts as missing, but a password of spaces passes.
  if (trimmed(emailTextField_->text()).empty())
    return kMissingIdentifierText;
  if (passwordTextField_->text().empty())
    return kMissingPasswordText;
  return std::nullopt;
}

void LoginVC::textFieldDidChangeEditing(kit::TextField&) {
  // The button is enabled exactly when there is no validation message.
  goButton_->setEnabled(!validationMessage());
}

// Returns null for any other field and for null, and moveSeparatorHighlight skips a null
// separator.
kit::View* LoginVC::separatorOf(const kit::TextField* field) const {
  if (field == emailTextField_.get())
    return emailSeparator_.get();
  if (field == passwordTextField_.get())
    return passwordSeparator_.get();
  return nullptr;
}

void LoginVC::setSelectedTextField(std::shared_ptr<kit::TextField> field) {
  // Reads the old selection before it is replaced, so its separator is the one greyed.
  AccountForms::moveSeparatorHighlight(separatorOf(selectedTextField_.get()),
                                       separatorOf(field.get()));
  selectedTextField_ = std::move(field);
}

void LoginVC::textFieldDidBeginEditing(kit::TextField& field) {
  setSelectedTextField(field.sharedAs<kit::TextField>());
}

void LoginVC::textFieldDidEndEditing(kit::TextField& field) {
  // Clears text that is only whitespace so the placeholder shows again; text with any other
  // character is kept.
  if (&field == emailTextField_.get() && !field.text().empty() && trimmed(field.text()).empty())
    field.setText("");
  setSelectedTextField(nullptr);
  goButton_->setEnabled(!validationMessage());
}

bool LoginVC::textFieldShouldReturn(kit::TextField& field) {
  if (&field == emailTextField_.get()) {
    passwordTextField_->becomeFirstResponder();
  } else if (&field == passwordTextField_.get()) {
    // Return on the password field signs in only when both trimmed texts are non-empty. Otherwise
    // it just dismisses the keyboard.
    if (!trimmed(emailTextField_->text()).empty() && !trimmed(passwordTextField_->text()).empty())
      signIn();
    else
      passwordTextField_->resignFirstResponder();
  }
  // Returning false leaves the field's own return handling undone; moving focus and signing in
  // happen above instead.
  return false;
}

void LoginVC::goButtonTapped(kit::Button&) {
  signIn();
}

void LoginVC::signIn() {
  // Ends editing first, so the end-of-editing cleanup of a whitespace-only identifier runs before
  // validation.
  view()->endEditing(true);
  if (auto message = validationMessage()) {
    kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, *message, this);
    return;
  }
  // The identifier is sent trimmed, while the password is sent exactly as typed.
  const std::string identifier = trimmed(emailTextField_->text());
  UIUtil::showProgress(view());
  // The handler is wrapped by replies_. The service callback hides the progress indicator before
  // passing the reply on.
  auto onScreen = replies_.wrap([this](std::optional<std::string> message, bool success,
                                       const std::optional<nlohmann::json>& record) {
    // The reply's message is used when present; otherwise kFailureText is shown.
    const std::string text = kelbrin::AlertStore::messageOr(message, kFailureText);
    if (!success) {
      kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, text, this);
      return;
    }
    // When the service reports success but finishSignIn rejects the record, an alert is shown and
    // an error is logged.
    if (!finishSignIn(record)) {
      kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, text, this);
      kelbrin::Log::log("user id is nil...", kelbrin::Log::Level::error, "signIn()");
    }
  });
  AuthenticationService::signInWith(identifier, passwordTextField_->text(),
                                    [onScreen](auto, std::optional<std::string> message,
                                               bool success, std::optional<nlohmann::json> record) {
                                      // The progress indicator is hidden for every reply,
                                      // successful or not.
                                      UIUtil::hideProgress();
                                      onScreen(message, success, record);
                                    });
}

void LoginVC::emailSignupButtonTapped(kit::Button&) {
  presentKeptSignUp();
}

void LoginVC::presentKeptSignUp() {
  // Created on first use and reused for every later presentation, including the one from the
  // sign-up sheet.
  if (!cachedSignUpVC)
    cachedSignUpVC = std::make_shared<SignUpVC>();
  present(cachedSignUpVC, true);
}

void LoginVC::signUpLabelTapped(kit::TapGestureRecognizer& recognizer) {
  // Only a tap that has ended opens the sheet.
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  // The sheet's callback holds the screen weakly, so a screen that is gone by then presents
  // nothing.
  std::weak_ptr<LoginVC> weak = sharedAs<LoginVC>();
  SocialSignIn::presentSignUpWithSheet(sharedAs<LoginVC>(), [weak] {
    if (auto screen = weak.lock())
      screen->presentKeptSignUp();
  });
}

void LoginVC::viewTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() == kit::GestureRecognizer::State::ended)
    view()->endEditing(true);
}

void LoginVC::facebookLoginButtonTapped(kit::Button&) {
  SocialSignIn::facebookLoginButtonTapped(sharedAs<LoginVC>());
}

void LoginVC::googleLoginButtonTapped(kit::Button&) {
  SocialSignIn::googleLoginButtonTapped(sharedAs<LoginVC>());
}

void LoginVC::appleLoginButtonTapped(kit::Button&) {
  SocialSignIn::appleLoginButtonTapped(sharedAs<LoginVC>());
}

void LoginVC::forgetPasswordTapped(kit::Button&) {
  if (!cachedResetPasswordVC)
    cachedResetPasswordVC = std::make_shared<ResetPasswordVC>();
  present(cachedResetPasswordVC, true);
}

void LoginVC::exploreButtonTapped(kit::Button&) {
  // Marks the session as a guest session before the main page is shown.
  isGuestSession = true;
  AppUtil::showMainPageVC();
}

void LoginVC::termOfUseButtonTapped(kit::Button&) {
  presentPage(WebDisplayVC::Style::termsOfUse);
}

void LoginVC::privacyButtonTapped(kit::Button&) {
  presentPage(WebDisplayVC::Style::privacyPolicy);
}

void LoginVC::presentPage(WebDisplayVC::Style style) {
  // The web page gets its own navigation stack with its bar hidden, presented over this form.
  auto stack = std::make_shared<kit::NavigationController>(
      std::make_shared<WebDisplayVC>(style, std::nullopt));
  stack->setNavigationBarHidden(true, false);
  present(stack, true);
}

void LoginVC::menuButtonTapped(kit::Button&) {
  // Ends editing so the keyboard goes down before leaving the screen.
  view()->endEditing(true);
  goBack(*this, true);
}

}  // namespace tavlin
