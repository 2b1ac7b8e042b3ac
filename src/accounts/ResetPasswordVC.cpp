#include "src/accounts/ResetPasswordVC.hpp"

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/Util.hpp"
#include "platform/foundation/Text.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/api/InFlight.hpp"
#include "src/model/Globals.hpp"
#include "src/shell/ViewControllerNavigation.hpp"

namespace tavlin {

namespace {

constexpr double kDimAlpha = 0.4;

}  // namespace

ResetPasswordVC::~ResetPasswordVC() {
  kelbrin::Log::log("ResetPasswordVC is being destroyed", kelbrin::Log::Level::trace,
                    "destroy-instance-log");
}

void ResetPasswordVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 812});
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void ResetPasswordVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  const auto self = sharedAs<ResetPasswordVC>();
  lightUpColor_ = accentColor;
  dimColor_ = accentColor.withAlphaComponent(kDimAlpha);

  auto back = std::make_shared<kit::Button>();
  back->setFrame({12, 12, 60, 44});
  back->setTitle("Back", kit::ControlState::normal);
  back->setTitleColor(accentColor, kit::ControlState::normal);
  back->accessibilityIdentifier = kBackButtonIdentifier;
  back->addTarget(self, &ResetPasswordVC::backBtnTapped, kit::ControlEvent::touchUpInside);
  view()->addSubview(back);

  emailTxtField_ = std::make_shared<kit::TextField>();
  emailTxtField_->setFrame({40, 240, 295, 44});
  emailTxtField_->setPlaceholder("Email address");
  emailTxtField_->accessibilityIdentifier = kEmailFieldIdentifier;
  emailTxtField_->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
  emailTxtField_->addTarget(self, &ResetPasswordVC::emailTextFieldDidChangeText,
                            kit::ControlEvent::editingChanged);
  view()->addSubview(emailTxtField_);
  emailSeparator_ = std::make_shared<kit::View>(kit::Rect{40, 284, 295, 1});
  emailSeparator_->setBackgroundColor(dimColor_);
  view()->addSubview(emailSeparator_);

  resetPasswordButton_ = std::make_shared<kit::Button>();
  resetPasswordButton_->setFrame({40, 320, 295, 44});
  resetPasswordButton_->setTitle("Reset Password", kit::ControlState::normal);
  resetPasswordButton_->setTitleColor(dimColor_, kit::ControlState::disabled);
  resetPasswordButton_->setTitleColor(lightUpColor_, kit::ControlState::normal);
  resetPasswordButton_->accessibilityIdentifier = kResetButtonIdentifier;
  resetPasswordButton_->addTarget(self, &ResetPasswordVC::resetPasswordBtnTapped,
                                  kit::ControlEvent::touchUpInside);
  view()->addSubview(resetPasswordButton_);
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(self, &ResetPasswordVC::viewTapped);
  tap->cancelsTouchesInView = false;  // the buttons still get their taps
  view()->addGestureRecognizer(tap);
  updateResetPasswordButton();
}

void ResetPasswordVC::updateResetPasswordButton() {
  resetPasswordButton_->setEnabled(kelbrin::Util::isValidEmail(
      kit::Text::trimmingWhitespacesAndNewlines(emailTxtField_->text())));
}

void ResetPasswordVC::emailTextFieldDidChangeText(kit::TextField&) {
  updateResetPasswordButton();
}

void ResetPasswordVC::textFieldDidBeginEditing(kit::TextField&) {
  emailSeparator_->setBackgroundColor(lightUpColor_);
}

void ResetPasswordVC::textFieldDidEndEditing(kit::TextField& field) {
  emailSeparator_->setBackgroundColor(dimColor_);
  field.setText(kit::Text::trimmingWhitespacesAndNewlines(field.text()));
  updateResetPasswordButton();
}

bool ResetPasswordVC::textFieldShouldReturn(kit::TextField& field) {
  field.resignFirstResponder();
  if (!kit::Text::trimmingWhitespacesAndNewlines(field.text()).empty())
    requestPasswordReset();
  return false;
}

void ResetPasswordVC::viewTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() == kit::GestureRecognizer::State::ended)
    view()->endEditing(true);
}

void ResetPasswordVC::backBtnTapped(kit::Button&) {
  view()->endEditing(true);
  goBack(*this, true);
}

void ResetPasswordVC::resetPasswordBtnTapped(kit::Button&) {
  view()->endEditing(true);
  requestPasswordReset();
}

void ResetPasswordVC::requestPasswordReset() {
  const std::string address = kit::Text::trimmingWhitespacesAndNewlines(emailTxtField_->text());
  if (!kelbrin::Util::isValidEmail(address)) {
    kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, kInvalidEmailText, this);
    return;
  }
  // The return key, or the button after an edit, sends nothing while a reset is on its way.
  auto mark = InFlight::begin("reset-password");
  if (!mark)
    return;
  resetPasswordButton_->setEnabled(false);
  auto onScreen = replies_.wrap([this](bool success, std::optional<std::string> message) {
    if (view()->window()) {
      if (success) {
        emailTxtField_->setText("");
        kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, kSentText, this);
      } else {
        // A lost connection brings no message.
        kelbrin::AlertStore::okayAlertWithTitle(
            kFailedTitle,
            kelbrin::AlertStore::messageOr(message,
                                           AuthenticationService::kResetPasswordTimeoutText),
            this);
      }
    }
    updateResetPasswordButton();
  });
  AuthenticationService::resetPassword(
      address, [mark, onScreen](bool success, std::optional<std::string> message) {
        mark->end();
        onScreen(success, std::move(message));
      });
}

}  // namespace tavlin
