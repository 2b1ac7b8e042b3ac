/*
 * Builds the reset-password screen in code and sends the service a reset request for a checked
 * address. loadView lays out the bar, the heading, the address field with its separator line, and
 * the button. viewDidLoad colours them from accentColor and wires the field's edits and a
 * background tap back to this controller. The button is enabled only while the trimmed field holds
 * a valid address. requestPasswordReset checks again, takes an in-flight mark so a second request
 * is refused while one runs, and shows the reply only if the screen is still in a window.
 */
#include "src/accounts/ResetPasswordVC.hpp"

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/Util.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/api/InFlight.hpp"
#include "src/model/Globals.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/FormHeading.hpp"
#include "src/shell/ViewControllerNavigation.hpp"

namespace tavlin {

namespace {

// Alpha of the dim colour, used for the separator when not editing and for the disabled button's
// title.
constexpr double kDimAlpha = 0.4;
constexpr double kResetBarHeight = 44;
// Gap between the heading's bottom and the field's top.
constexpr double kResetBelowHeading = 54;

}  // namespace

ResetPasswordVC::~ResetPasswordVC() {
  kelbrin::Log::log("ResetPasswordVC is being destroyed", kelbrin::Log::Level::trace,
                    "destroy-instance-log");
}

// The layout: a bar under the status bar's area with the back button, the title, the address
// over its line and the reset button.
void ResetPasswordVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
  const auto self = sharedAs<ResetPasswordVC>();

  // A sheet: its back chevron where every form's top-left control is.
  navBarView_ = std::make_shared<kit::View>(
      kit::Rect{0, BarControls::formControlFrame(true).minY(), 375, kResetBarHeight});
  root->addSubview(navBarView_);
  auto back = std::make_shared<kit::Button>();
  back->setFrame({4, 0, 44, kResetBarHeight});
  BarControls::showBack(*back);
  back->accessibilityIdentifier = kBackButtonIdentifier;
  back->addTarget(self, &ResetPasswordVC::backBtnTapped, kit::ControlEvent::touchUpInside);
  navBarView_->addSubview(back);

  titleLabel_ = std::make_shared<kit::Label>();
  FormHeading::apply(*titleLabel_, true, 40, 295);
  titleLabel_->setText(kTitleText);
  titleLabel_->accessibilityIdentifier = kTitleIdentifier;
  root->addSubview(titleLabel_);

  // The address and the button follow a little below the heading.
  const double top = titleLabel_->frame().maxY() + kResetBelowHeading;
  emailTxtField_ = std::make_shared<kit::TextField>();
  emailTxtField_->setFrame({40, top, 295, 44});
  emailTxtField_->setPlaceholder("Email address");
  emailTxtField_->keyboardType = kit::KeyboardType::emailAddress;
  emailTxtField_->accessibilityIdentifier = kEmailFieldIdentifier;
  root->addSubview(emailTxtField_);
  // One-point line at top + 44, directly under the 44-high field.
  emailSeparator_ = std::make_shared<kit::View>(kit::Rect{40, top + 44, 295, 1});
  root->addSubview(emailSeparator_);

  resetPasswordButton_ = std::make_shared<kit::Button>();
  // Button top is top + 80, i.e. 35 below the separator's bottom edge at top + 45.
  resetPasswordButton_->setFrame({40, top + 80, 295, 44});
  resetPasswordButton_->setTitle("Reset Password", kit::ControlState::normal);
  resetPasswordButton_->accessibilityIdentifier = kResetButtonIdentifier;
  resetPasswordButton_->addTarget(self, &ResetPasswordVC::resetPasswordBtnTapped,
                                  kit::ControlEvent::touchUpInside);
  root->addSubview(resetPasswordButton_);
}

void ResetPasswordVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  const auto self = sharedAs<ResetPasswordVC>();
  titleLabel_->setTextColor(accentColor);
  lightUpColor_ = accentColor;
  dimColor_ = accentColor.withAlphaComponent(kDimAlpha);
  // The line is dim until the field is edited.
  emailSeparator_->setBackgroundColor(dimColor_);
  // With a disabled title in the dim colour, an invalid address shows the button faded rather than
  // hidden.
  resetPasswordButton_->setTitleColor(dimColor_, kit::ControlState::disabled);
  resetPasswordButton_->setTitleColor(lightUpColor_, kit::ControlState::normal);
  // static_pointer_cast picks the TextFieldDelegate base out of the shared self, as setDelegate
  // needs.
  emailTxtField_->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
  emailTxtField_->addTarget(self, &ResetPasswordVC::emailTextFieldDidChangeText,
                            kit::ControlEvent::editingChanged);
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(self, &ResetPasswordVC::viewTapped);
  tap->cancelsTouchesInView = false;  // the buttons still get their taps
  view()->addGestureRecognizer(tap);
  // Sets the starting enabled state from whatever the field holds before any edit.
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
  // Writes the trimmed text back, so the field shows exactly what a request would send.
  field.setText(kit::Text::trimmingWhitespacesAndNewlines(field.text()));
  updateResetPasswordButton();
}

bool ResetPasswordVC::textFieldShouldReturn(kit::TextField& field) {
  field.resignFirstResponder();
  // An empty field does nothing, while a non-empty but invalid one reaches the invalid-address
  // alert in requestPasswordReset; returning false leaves the return key no default action.
  if (!kit::Text::trimmingWhitespacesAndNewlines(field.text()).empty())
    requestPasswordReset();
  return false;
}

void ResetPasswordVC::viewTapped(kit::TapGestureRecognizer& recognizer) {
  // Only a finished tap ends editing; earlier recogniser states are ignored.
  if (recognizer.state() == kit::GestureRecognizer::State::ended)
    view()->endEditing(true);
}

void ResetPasswordVC::backBtnTapped(kit::Button&) {
  // Ending editing first closes the keyboard and runs textFieldDidEndEditing before the screen
  // goes.
  view()->endEditing(true);
  goBack(*this, true);
}

void ResetPasswordVC::resetPasswordBtnTapped(kit::Button&) {
  view()->endEditing(true);
  requestPasswordReset();
}

void ResetPasswordVC::requestPasswordReset() {
  const std::string address = kit::Text::trimmingWhitespacesAndNewlines(emailTxtField_->text());
  // Checked again because the return key reaches here without consulting the button's enabled
  // state.
  if (!kelbrin::Util::isValidEmail(address)) {
    kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, kInvalidEmailText, this);
    return;
  }
  // The return key, or the button after an edit, sends nothing while a reset is on its way.
  auto mark = InFlight::begin("reset-password");
  if (!mark)
    return;
  // Stays disabled until the reply calls updateResetPasswordButton again.
  resetPasswordButton_->setEnabled(false);
  // The lambda holds this unowned; it reaches the screen only through replies_, never directly
  // from the service.
  auto onScreen = replies_.wrap([this](bool success, std::optional<std::string> message) {
    // The alert shows only while the screen is in a window, but the button state is refreshed
    // either way.
    if (view()->window()) {
      if (success) {
        emailTxtField_->setText("");
        kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, kSentText, this);
      } else {
        // A request that failed brings no message: the alert store's own line says so.
        kelbrin::AlertStore::okayAlertWithTitle(kFailedTitle, message, this);
      }
    }
    updateResetPasswordButton();
  });
  AuthenticationService::resetPassword(
      address, [mark, onScreen](bool success, std::optional<std::string> message) {
        // The mark is ended here, outside onScreen, so the in-flight slot is released even when
        // the screen's callback no longer runs.
        mark->end();
        onScreen(success, std::move(message));
      });
}

}  // namespace tavlin
