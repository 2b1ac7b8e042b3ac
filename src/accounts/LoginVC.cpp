#include "src/accounts/LoginVC.hpp"

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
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
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/shell/WebDisplayVC.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

constexpr double kFieldLeft = 40;
constexpr double kFieldWidth = 295;
constexpr double kRowHeight = 44;
constexpr double kDisabledTitleAlpha = 0.4;
constexpr double kSocialGap = 10;
constexpr double kLinkHeight = 30;
constexpr double kLinkFontSize = 13;

std::string trimmed(const std::string& text) {
  return kit::Text::trimmingWhitespacesAndNewlines(text);
}

}  // namespace

void LoginVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 812});
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

std::shared_ptr<kit::Button> LoginVC::addButton(const char* identifier,
                                                const std::string& title,
                                                kit::Rect frame,
                                                void (LoginVC::*action)(kit::Button&)) {
  auto button = std::make_shared<kit::Button>();
  button->setFrame(frame);
  button->setTitle(title, kit::ControlState::normal);
  button->setTitleColor(accentColor, kit::ControlState::normal);
  button->accessibilityIdentifier = identifier;
  button->addTarget(sharedAs<LoginVC>(), action, kit::ControlEvent::touchUpInside);
  view()->addSubview(button);
  return button;
}

std::shared_ptr<kit::TextField> LoginVC::addField(const char* identifier,
                                                  const std::string& placeholder,
                                                  kit::Rect frame) {
  auto field = std::make_shared<kit::TextField>();
  field->setFrame(frame);
  field->setPlaceholder(placeholder);
  field->accessibilityIdentifier = identifier;
  field->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(sharedAs<LoginVC>()));
  field->addTarget(sharedAs<LoginVC>(), &LoginVC::textFieldDidChangeEditing,
                   kit::ControlEvent::editingChanged);
  view()->addSubview(field);
  return field;
}

void LoginVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  // Under the hidden status bar's area, where bar buttons sit.
  addButton(kBackButtonIdentifier, "Back",
            {12, kit::Screen::main().safeAreaInsets().top, 60, kRowHeight},
            &LoginVC::menuButtonTapped);
  emailTextField_ = addField(kEmailFieldIdentifier, "Username or email",
                             {kFieldLeft, 240, kFieldWidth, kRowHeight});
  passwordTextField_ =
      addField(kPasswordFieldIdentifier, "Password", {kFieldLeft, 300, kFieldWidth, kRowHeight});
  passwordTextField_->isSecureTextEntry = true;
  goButton_ = addButton(kGoButtonIdentifier, "DONE", {kFieldLeft, 370, kFieldWidth, kRowHeight},
                        &LoginVC::goButtonTapped);
  goButton_->setTitleColor(accentColor.withAlphaComponent(kDisabledTitleAlpha),
                           kit::ControlState::disabled);
  goButton_->setEnabled(false);
  auto viewTap = std::make_shared<kit::TapGestureRecognizer>();
  viewTap->addTarget(sharedAs<LoginVC>(), &LoginVC::viewTapped);
  viewTap->cancelsTouchesInView = false;  // the buttons still get their taps
  view()->addGestureRecognizer(viewTap);
  exploreButton_ =
      addButton(kExploreButtonIdentifier, "Explore", {kFieldLeft, 430, kFieldWidth, kRowHeight},
                &LoginVC::exploreButtonTapped);
  // Kept in the form but neither seen nor touchable.
  exploreButton_->setAlpha(0);
  addButton(kForgetPasswordIdentifier, "Forgot password?",
            {kFieldLeft, 490, kFieldWidth, kRowHeight}, &LoginVC::forgetPasswordTapped);
  const double socialWidth = (kFieldWidth - 2 * kSocialGap) / 3;
  addButton(kFacebookIdentifier, "Facebook", {kFieldLeft, 560, socialWidth, kRowHeight},
            &LoginVC::facebookLoginButtonTapped);
  addButton(kGoogleIdentifier, "Google",
            {kFieldLeft + socialWidth + kSocialGap, 560, socialWidth, kRowHeight},
            &LoginVC::googleLoginButtonTapped);
  appleLoginButton_ =
      addButton(kAppleIdentifier, "Apple",
                {kFieldLeft + 2 * (socialWidth + kSocialGap), 560, socialWidth, kRowHeight},
                &LoginVC::appleLoginButtonTapped);
  appleLoginButton_->setHidden(false);
  auto signUpLabel = std::make_shared<kit::Label>();
  signUpLabel->setFrame({kFieldLeft, 640, kFieldWidth, kRowHeight});
  signUpLabel->setText("New here? Sign up");
  signUpLabel->setTextAlignment(kit::TextAlignment::center);
  signUpLabel->setTextColor(accentColor);
  signUpLabel->accessibilityIdentifier = kSignUpLabelIdentifier;
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(sharedAs<LoginVC>(), &LoginVC::signUpLabelTapped);
  signUpLabel->addGestureRecognizer(tap);
  signUpLabel->setUserInteractionEnabled(true);
  view()->addSubview(signUpLabel);
  const double linkWidth = (kFieldWidth - kSocialGap) / 2;
  for (auto link :
       {addButton(kTermsIdentifier, "Terms of Use", {kFieldLeft, 752, linkWidth, kLinkHeight},
                  &LoginVC::termOfUseButtonTapped),
        addButton(kPrivacyIdentifier, "Privacy Policy",
                  {kFieldLeft + linkWidth + kSocialGap, 752, linkWidth, kLinkHeight},
                  &LoginVC::privacyButtonTapped)})
    link->titleLabel()->setFont(kit::Font::systemFont(kLinkFontSize));
}

std::optional<std::string> LoginVC::validationMessage() const {
  if (trimmed(emailTextField_->text()).empty())
    return kMissingIdentifierText;
  if (passwordTextField_->text().empty())
    return kMissingPasswordText;
  return std::nullopt;
}

void LoginVC::textFieldDidChangeEditing(kit::TextField&) {
  goButton_->setEnabled(!validationMessage());
}

void LoginVC::textFieldDidEndEditing(kit::TextField& field) {
  if (&field == emailTextField_.get() && !field.text().empty() && trimmed(field.text()).empty())
    field.setText("");
  goButton_->setEnabled(!validationMessage());
}

bool LoginVC::textFieldShouldReturn(kit::TextField& field) {
  if (&field == emailTextField_.get()) {
    passwordTextField_->becomeFirstResponder();
  } else if (&field == passwordTextField_.get()) {
    if (!trimmed(emailTextField_->text()).empty() && !trimmed(passwordTextField_->text()).empty())
      signIn();
    else
      passwordTextField_->resignFirstResponder();
  }
  return false;
}

void LoginVC::goButtonTapped(kit::Button&) {
  signIn();
}

void LoginVC::signIn() {
  view()->endEditing(true);
  if (auto message = validationMessage()) {
    kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, *message, this);
    return;
  }
  const std::string identifier = trimmed(emailTextField_->text());
  UIUtil::showProgress(view());
  auto onScreen = replies_.wrap([this](std::optional<std::string> message, bool success,
                                       const std::optional<nlohmann::json>& record) {
    const std::string text = kelbrin::AlertStore::messageOr(message, kFailureText);
    if (!success) {
      kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, text, this);
      return;
    }
    if (!finishSignIn(record)) {
      kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, text, this);
      kelbrin::Log::log("user id is nil...", kelbrin::Log::Level::error, "signIn()");
    }
  });
  AuthenticationService::signInWith(identifier, passwordTextField_->text(),
                                    [onScreen](auto, std::optional<std::string> message,
                                               bool success, std::optional<nlohmann::json> record) {
                                      UIUtil::hideProgress();
                                      onScreen(message, success, record);
                                    });
}

void LoginVC::emailSignupButtonTapped(kit::Button&) {
  presentKeptSignUp();
}

void LoginVC::presentKeptSignUp() {
  if (!cachedSignUpVC)
    cachedSignUpVC = std::make_shared<SignUpVC>();
  present(cachedSignUpVC, true);
}

void LoginVC::signUpLabelTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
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
  auto stack = std::make_shared<kit::NavigationController>(
      std::make_shared<WebDisplayVC>(style, std::nullopt));
  stack->setNavigationBarHidden(true, false);
  present(stack, true);
}

void LoginVC::menuButtonTapped(kit::Button&) {
  view()->endEditing(true);
  goBack(*this, true);
}

}  // namespace tavlin
